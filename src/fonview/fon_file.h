#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/record/directory_record.h"

namespace zeblo {

enum class FonStatus {
  kRead,        // every record is sound
  kCannotRead,  // the file could not be opened or read
  kDamaged,     // not whole records, or a string longer than its field
  kTooLarge,    // more records than any phone directory holds
};

// Qmodem's own directories hold 200 records; a larger file is still shown up to this many,
// and anything beyond is no phone directory.
inline constexpr std::size_t kMaxFonRecords = 1000;

// Reads directory files one after another into room taken once, so that memory stays the same
// whatever the input, a device without end among them. A file with any fault yields no
// records, so a listing never shows half a file.
class FonReader {
 public:
  FonReader();

  // Reads the file at path; a file that cannot be read names the system's reason. A regular
  // file too large is refused unread; anything else is read only up to that size.
  FonStatus read(const std::string& path);

  // The same for a file's bytes.
  FonStatus parse(std::string_view bytes);

  std::span<const DIAL_DIRECTORY_RECORD> records() const { return records_; }  // slot 1 first
  const std::string& problem() const { return problem_; }  // what is wrong, naming the record

 private:
  FonStatus decode(std::span<const std::uint8_t> bytes);
  FonStatus fail(FonStatus status, std::string problem);

  std::vector<std::uint8_t> bytes_;
  std::vector<DIAL_DIRECTORY_RECORD> records_;
  std::string problem_;
};

// True for a slot that holds an entry: a name or a number.
bool slot_used(const DIAL_DIRECTORY_RECORD& record);

}  // namespace zeblo
