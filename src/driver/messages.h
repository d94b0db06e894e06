#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/joined_text.h"
#include "base/version.h"
#include "convert/file_kind.h"

namespace zeblo {

// Every text the program prints outside the set-up screen.

inline constexpr std::string_view kZebloWord = "ZEBLO ";
inline constexpr std::string_view kVersionWord = "Version ";
inline constexpr auto kVernoChars = joined_text<kVersionWord, kVersion>();
inline constexpr std::string_view VERNO{kVernoChars.data(), kVernoChars.size()};
inline constexpr auto kVersionLineChars = joined_text<kZebloWord, VERNO>();
// "ZEBLO Version 2.0"
inline constexpr std::string_view kVersionLine{kVersionLineChars.data(), kVersionLineChars.size()};

inline constexpr std::array<std::string_view, 22> kHelpLines = {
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
    "          ZEBLO --keep CBBS0689.NAM  would carry over what Qmodem wrote into",
    "                         last month's files (passwords, calls, notes)",
    "          ZEBLO --changes CBBS0689.NAM  would list the boards that are new,",
    "                         gone or changed since last month, and write nothing",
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

// Why a name cannot hold a regular file of the program's: "Is a FIFO" and the like; empty for a
// regular file.
std::string_view kind_reason(FileKind kind);

// "zeblo: KORVANEn.FON: REASON", why the file could not be created: what stands at the name
// where it is no regular file, else the system's reason.
std::string refusal_reason(std::uint8_t batch, int error, FileKind found = FileKind::kRegular);

// Said when the run cannot take turns with the others in its directory, after "zeblo: NAME:
// REASON" for what stands in the way: the lock file or the directory itself (".").
inline constexpr std::string_view kCannotTakeTurns =
    "Runs in this directory cannot take turns, so nothing was written.";

// "zeblo: NAME: REASON", as above.
std::string lock_refusal(std::string_view name, int error, FileKind found);

// "Runtime error NNN at BBBB:OOOO."
std::string runtime_error_line(int error, unsigned batch, unsigned long long offset);

// --- Carrying last month over (--keep) and showing what would change (--changes) -----------

inline constexpr std::string_view kOneMonthOption =
    "Only one of --keep and --changes may be given. Please try again and use one of";
inline constexpr std::array<std::string_view, 4> kMonthUsageLines = {
    "",
    "          ZEBLO --keep [filename [MaxBaud]]     to carry last month's files over",
    "          ZEBLO --changes [filename [MaxBaud]]  to see what that would change",
    "",
};

inline constexpr std::string_view kNoBoardsNothingChanged =
    "The listing holds no BBS line; nothing was changed.";

inline constexpr std::string_view kNothingChanged =
    "Nothing was changed; last month's files are as they were.";
inline constexpr std::string_view kUndoFailed =
    "The changes could not all be taken back; the next zeblo run in this directory does it.";
inline constexpr std::string_view kLeftToFinish =
    "The new files are in place; the next zeblo run in this directory finishes the rest.";

// What a run found that a killed --keep run had left in its directory, before it went on.
inline constexpr std::string_view kKilledRunUndone =
    "A killed zeblo --keep run had left its changes half made; they were taken back.";
inline constexpr std::string_view kKilledRunFinished =
    "A killed zeblo --keep run had left its changes half made; they were completed.";
inline constexpr std::string_view kKilledRunStuck =
    "A killed zeblo --keep run left its changes half made and they cannot be settled; nothing "
    "was converted.";

// "zeblo: NAME: REASON", a file that a step of --keep could not make, move or flush.
std::string step_failure_line(std::string_view name, int error);
// The same for a name the step may not use, with what stands there: "Is a symbolic link", or
// "Is a directory of user 65534" for one of another user's.
struct StepFailure;
std::string step_failure_line(const StepFailure& failure);

// "zeblo: .KORVANE.KEEP is a file of user 65534, not yours or root's; it was not followed and
// nothing was changed.": a journal that another user may have planted to have files renamed.
std::string foreign_journal_line(uid_t owner);

// Why a file of last month carries nothing over:
// "zeblo: KORVANE1.FON holds 23599 bytes, not 23600; nothing is carried over from it.",
// "zeblo: KORVANE1.FON: record 17 holds a text longer than its field; nothing is carried over
// from it." or "zeblo: KORVANE1.FON: REASON; nothing is carried over from it."
struct DamagedFile;
std::string damaged_file_line(const DamagedFile& damaged);

// "Boards: 3 new, 1 gone, 2 changed, 597 carried over."
struct MonthCounts;
std::string month_summary_line(const MonthCounts& counts);

// One line per board that is new ("+"), gone ("-") or changed ("~"), tab-separated: the sign,
// the file, the slot from 1, the number and the name (a gone board's as they were), then for
// a changed board each setting that changed as three columns, what ("number", "name", "rate",
// "line"), the old value and the new one.
struct MonthPlan;
struct LastMonth;
std::vector<std::string> month_change_lines(const MonthPlan& plan, const LastMonth& last);

}  // namespace zeblo
