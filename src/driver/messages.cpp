/*
 * Builds the message lines that depend on values: rates, lock holders, failed files, damaged files
 * and the boards of a month plan. The functions only return text, and printing is left to the
 * caller. Lines about a file share one beginning, the program's name and then the file's, and the
 * more specific failure lines fall back on the more general ones. Slots count from 0 in the data
 * and from 1 in the text.
 */
#include "driver/messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "base/outside_text.h"
#include "convert/last_month.h"
#include "convert/month_journal.h"
#include "convert/month_plan.h"
#include "convert/month_steps.h"
#include "convert/phone_directory.h"
#include "convert/settings.h"

namespace zeblo {

std::string rate_not_in_table(std::int32_t rate) {
  // Only this copy is sorted, so MAXBAUDA keeps its own order.
  std::array<std::uint16_t, std::size(MAXBAUDA)> rates{};
  std::copy(std::begin(MAXBAUDA), std::end(MAXBAUDA), rates.begin());
  std::sort(rates.begin(), rates.end());
  std::string line = "bps rate " + std::to_string(rate) + " is not one of ";
  for (std::size_t i = 0; i < rates.size(); ++i) {
    // The separator goes before each rate but the first, which leaves none dangling before the
    // full stop.
    line += (i > 0 ? ", " : "") + std::to_string(rates[i]);
  }
  return line + ".";
}

std::string lock_holder_line(pid_t pid, std::string_view command) {
  std::string line = "It is held by process " + std::to_string(pid);
  // Any process may name itself: what is not printable ASCII is shown as '?'.
  if (!command.empty()) {
    line += " (";
    for (char c : command) line += c >= 0x20 && c < 0x7F ? c : '?';
    line += ")";
  }
  return line + ".";
}

// The batch number is used as it stands, so batch 0 gives KORVANE0.FON.
std::string could_not_open(std::uint8_t batch) {
  return "Could not open KORVANE" + std::to_string(batch) + ".FON";
}

std::string_view kind_reason(FileKind kind) {
  switch (kind) {
    case FileKind::kRegular:
      // Leaves the switch for the empty text at the end. With no default label, a compiler that
      // checks enum switches can point out a kind added later.
      break;
    case FileKind::kDirectory:
      return "Is a directory";
    case FileKind::kSymlink:
      return "Is a symbolic link";
    case FileKind::kFifo:
      return "Is a FIFO";
    case FileKind::kSocket:
      return "Is a socket";
    case FileKind::kDevice:
      return "Is a device";
  }
  return {};
}

std::string lock_refusal(std::string_view name, int error, FileKind found) {
  std::string line = "zeblo: " + std::string(name) + ": ";
  // The error counts only for a regular file; for any other kind it is ignored, and a caller may
  // pass 0. strerror's text is copied into the line at once, before another call can overwrite it.
  line += found == FileKind::kRegular ? std::string_view(std::strerror(error)) : kind_reason(found);
  return line;
}

std::string refusal_reason(std::uint8_t batch, int error, FileKind found) {
  return lock_refusal(fon_file_name(batch), error, found);
}

std::string runtime_error_line(int error, unsigned batch, unsigned long long offset) {
  // The widths in the format are minimums, not limits. With 32-bit int, the longest line takes 55
  // characters, so 64 is enough. Error 101 in batch 1 at offset 23600 gives "Runtime error 101 at
  // 0001:5C30."
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04llX.", error, batch, offset);
  return line;
}

std::string step_failure_line(std::string_view name, int error) {
  return "zeblo: " + std::string(name) + ": " + std::strerror(error);
}

std::string step_failure_line(const StepFailure& failure) {
  // The owner is tested first, because it explains more than the kind does; here everything but a
  // directory is called a file. Next comes the kind, and the system's error is used only when a
  // regular file is at fault.
  if (failure.owner) {
    std::string_view what = failure.found == FileKind::kDirectory ? "directory" : "file";
    return "zeblo: " + failure.name + ": Is a " + std::string(what) + " of user " +
           std::to_string(*failure.owner);
  }
  if (failure.found != FileKind::kRegular) return lock_refusal(failure.name, 0, failure.found);
  return step_failure_line(failure.name, failure.error);
}

std::string foreign_journal_line(uid_t owner) {
  return "zeblo: " + std::string(kJournalName) + " is a file of user " + std::to_string(owner) +
         ", not yours or root's; it was not followed and nothing was changed.";
}

std::string damaged_file_line(const DamagedFile& damaged) {
  std::string line = "zeblo: " + fon_file_name(damaged.batch);
  switch (damaged.damage) {
    case Damage::kWrongSize:
      line += " holds " + std::to_string(damaged.size) + " bytes, not " +
              std::to_string(kDirectoryFileSize);
      break;
    case Damage::kBadLength:
      line +=
          ": record " + std::to_string(damaged.slot + 1) + " holds a text longer than its field";
      break;
    case Damage::kUnreadable:
      line += ": " + std::string(std::strerror(damaged.error));
      break;
  }
  return line + "; nothing is carried over from it.";
}

std::string month_summary_line(const MonthCounts& counts) {
  return "Boards: " + std::to_string(counts.added) + " new, " + std::to_string(counts.gone) +
         " gone, " + std::to_string(counts.changed) + " changed, " +
         std::to_string(counts.carried) + " carried over.";
}

namespace {

std::string line_settings_text(const DIAL_DIRECTORY_RECORD& record) {
  // Gives the form "8-N-1". A parity that is neither EVEN nor ODDD is shown as N.
  const char* parity = record.PARITY == TPARITY::EVEN   ? "E"
                       : record.PARITY == TPARITY::ODDD ? "O"
                                                        : "N";
  return std::to_string(record.LENGTH) + "-" + parity + "-" + std::to_string(record.STOP);
}

std::string board_columns(char sign, SlotPlace place, const DIAL_DIRECTORY_RECORD& record) {
  std::string line(1, sign);
  // These five columns start each kind of line, so a script can split on tabs and find the number
  // and name in the same place for all of them.
  line += "\t" + fon_file_name(place.batch) + "\t" + std::to_string(place.slot + 1) + "\t" +
          terminal_text(record.PHNUMBER.view()) + "\t" + terminal_text(record.NAME.view());
  return line;
}

void add_change(std::string& line, std::string_view what, const std::string& old_value,
                const std::string& new_value) {
  line += "\t" + std::string(what) + "\t" + old_value + "\t" + new_value;
}

}  // namespace

std::vector<std::string> month_change_lines(const MonthPlan& plan, const LastMonth& last) {
  std::vector<std::string> lines;
  // Each event yields exactly one line, so this reserve is exact.
  lines.reserve(plan.events.size());
  for (const BoardEvent& event : plan.events) {
    if (event.kind == BoardKind::kGone) {
      // A gone board has no record in the new files, so its place points into last month's. The
      // file is dereferenced without a check: plan must have been made from this same last.
      const DIAL_DIRECTORY_RECORD& old = (*last.files[event.place.batch])[event.place.slot];
      lines.push_back(board_columns('-', event.place, old));
      continue;
    }
    const DIAL_DIRECTORY_RECORD& fresh = plan.files[event.place.batch][event.place.slot];
    if (event.kind == BoardKind::kNew) {
      lines.push_back(board_columns('+', event.place, fresh));
      continue;
    }
    // A board may have moved between files or slots, so its old record is looked up through
    // old_place. The line itself shows only the new place.
    const DIAL_DIRECTORY_RECORD& old = (*last.files[event.old_place.batch])[event.old_place.slot];
    std::string line = board_columns('~', event.place, fresh);
    // Changes are added in a fixed order: number, name, rate, line. A rate going from 2400 to 9600
    // adds the columns "rate", "2400" and "9600".
    if (event.changes.number) {
      add_change(line, "number", terminal_text(old.PHNUMBER.view()),
                 terminal_text(fresh.PHNUMBER.view()));
    }
    if (event.changes.name) {
      add_change(line, "name", terminal_text(old.NAME.view()), terminal_text(fresh.NAME.view()));
    }
    if (event.changes.rate) {
      add_change(line, "rate", std::to_string(old.BAUD), std::to_string(fresh.BAUD));
    }
    if (event.changes.line)
      add_change(line, "line", line_settings_text(old), line_settings_text(fresh));
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace zeblo
