#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "fonview/fon_file.h"

namespace zeblo {

// Every text fonview prints besides the listing itself.

// Names every option of kFonviewOptions.
inline constexpr std::array<std::string_view, 10> kFonviewHelpLines = {
    "Usage: fonview [--all] [--csv] FILE.FON...",
    "Shows the entries of Qmodem 4.x phone directory files (200 records of 118 bytes),",
    "such as the KORVANEn.FON files that zeblo writes.",
    "",
    "  -a, --all    show the empty slots too",
    "  --csv        print CSV with a header row instead of a table",
    "  -h, --help   show this help",
    "  --           take every later word as a file, even one that begins with a dash",
    "",
    "Exit status: 0 all files shown, 1 a file could not be read or is damaged, 2 bad usage.",
};

inline constexpr std::string_view kFonviewUsageHint = "Usage: fonview [--all] [--csv] FILE.FON...";
inline constexpr std::string_view kFonviewNoFiles = "fonview: no file given";

// "fonview: unknown option '--x'", the option as it is shown
inline std::string fonview_unknown_option(std::string_view option) {
  return "fonview: unknown option '" + std::string(option) + "'";
}

// "fonview: FILE: what is wrong", the file's name as it is shown
inline std::string fonview_file_problem(std::string_view file, std::string_view problem) {
  return "fonview: " + std::string(file) + ": " + std::string(problem);
}

// "record 201 is cut short: 23700 bytes are not whole records of 118 bytes"
inline std::string fonview_cut_short(std::size_t record, std::size_t file_size,
                                     std::size_t record_size) {
  return "record " + std::to_string(record) + " is cut short: " + std::to_string(file_size) +
         " bytes are not whole records of " + std::to_string(record_size) + " bytes";
}

// "record 3: name length 40 is beyond its 27 characters"
inline std::string fonview_length_beyond(std::size_t record, std::string_view field,
                                         unsigned length, std::size_t capacity) {
  return "record " + std::to_string(record) + ": " + std::string(field) + " length " +
         std::to_string(length) + " is beyond its " + std::to_string(capacity) + " characters";
}

// "more than 1000 records is too large for a phone directory"
inline std::string fonview_too_large() {
  return "more than " + std::to_string(kMaxFonRecords) +
         " records is too large for a phone directory";
}

// "3 of 200 slots used"
inline std::string fonview_slots_used(std::size_t used, std::size_t slots) {
  return std::to_string(used) + " of " + std::to_string(slots) + " slots used";
}

// Shown once when the terminal's character set cannot be reached from code page 437.
inline std::string fonview_no_conversion(std::string_view charset) {
  return "fonview: no conversion from CP437 to " + std::string(charset) +
         "; characters above 127 are shown as ?";
}

}  // namespace zeblo
