#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/joined_text.h"
#include "base/version.h"

namespace zeblo {

// Every text the program prints outside the set-up screen.

inline constexpr std::string_view kZebloWord = "ZEBLO ";
inline constexpr std::string_view kVersionWord = "Version ";
inline constexpr auto kVernoChars = joined_text<kVersionWord, kVersion>();
inline constexpr std::string_view VERNO{kVernoChars.data(), kVernoChars.size()};
inline constexpr auto kVersionLineChars = joined_text<kZebloWord, VERNO>();
// "ZEBLO Version 2.0"
inline constexpr std::string_view kVersionLine{kVersionLineChars.data(), kVersionLineChars.size()};

inline constexpr std::array<std::string_view, 18> kHelpLines = {
    "",
    kVersionLine,
    "",
    "ZEBLO converts the Korvane Chicago area BBS listing (KCBBS) into a",
    "Qmodem phone directory. Just type ZEBLO filename on the command line,",
    "where filename is the name of the KCBBS listing name. Optionally you can",
    "type in the Maximum bps rate of your modem. If you just type in ZEBLO,",
    "you will be prompted from a directory list for a proper CBBSxxyy.zzz",
    "name where mm is the month, yy is the year, and ttt is the sort.",
    "Examples:",
    "          ZEBLO CBBS0589.NAM  would take CBBS0589.NAM and create one or",
    "                         more 200 entry KORVANEx.FON files, where x is a",
    "                         number from 1 to 9",
    "          ZEBLO CBBS0589.TYP 300  would take CBBS0589.TYP and create a",
    "                         KORVANE1.FON file with a maximum bps rate of 300bps",
    "          ZEBLO               would prompt you from a list of file choices",
    "                         and would then ask for your maximum bps rate",
    "",
};

inline constexpr std::array<std::string_view, 6> kWrongNameLines = {
    "Improper filename given. Please try again and use either",
    "",
    "          ZEBLO or ZEBLO filename [MaxBaud]",
    "",
    "with filename being the Korvane directory you wish to convert, and",
    "MaxBaud being an optional parameter for the maximum bps rate of your modem.",
};

inline constexpr std::string_view kTooManyParameters =
    "Too many parameters. Please try again and use either";

inline constexpr std::string_view kRateNotANumber = "Unable to evaluate bps parameter to a number.";
inline constexpr std::string_view kRateDefault = "Setting to default (9600).";

inline constexpr std::string_view kListingUnreadable = "File is messed up or does not exist.";
inline constexpr std::string_view kListingFix = "Fix it and try again.";

inline constexpr std::string_view kTryAgainSoon = "Please try again soon.";

// Said once by a run that has waited a second for another run's files in its directory.
inline constexpr std::string_view kWaitingForAnotherRun =
    "Waiting for another zeblo run in this directory\u2026";

// Said after the line above where the kernel tells who holds the directory: "It is held by
// process 1234 (flock)." The name is left out where it cannot be read.
std::string lock_holder_line(pid_t pid, std::string_view command);

inline constexpr std::string_view kSetupNeedsTerminal =
    "The set-up screen needs a terminal; use zeblo filename [MaxBaud] instead.";

// "The terminal type 'foo' cannot show the set-up screen; use zeblo filename [MaxBaud]
// instead." The type is given as it may be printed.
inline std::string unusable_terminal(std::string_view type) {
  return "The terminal type '" + std::string(type) +
         "' cannot show the set-up screen; use zeblo filename [MaxBaud] instead.";
}

// Followed by what the exception says; the one line of a run that an exception ended.
inline constexpr std::string_view kInternalError = "ZEBLO stopped on an internal error: ";

// The set-up screen closed without a file the user could pick.
inline constexpr std::string_view kNoListingHere =
    "No file here matches CBBS*.*; nothing was converted.";
inline constexpr std::string_view kNoMemoryForList =
    "Not enough memory to list the files; nothing was converted.";
inline constexpr std::string_view kDirectoryUnreadable =
    "The current directory cannot be read; nothing was converted.";

inline constexpr std::string_view kTooManyEntries =
    "The listing holds more than 600 BBS entries; only the first 600 were converted.";

// "bps rate N is not one of 300, 1200, 2400, 9600, 14400, 19200, 38400.": MAXBAUDA in order.
std::string rate_not_in_table(std::int32_t rate);

// "Could not open KORVANEn.FON"
std::string could_not_open(std::uint8_t batch);

// "zeblo: KORVANEn.FON: REASON", the system's reason why the file could not be created.
std::string refusal_reason(std::uint8_t batch, int error);

// "Runtime error NNN at BBBB:OOOO."
std::string runtime_error_line(int error, unsigned batch, unsigned long long offset);

}  // namespace zeblo
