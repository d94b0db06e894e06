#include "driver/setup_report.h"

#include <csignal>
#include <cstdio>

#include "base/outside_text.h"
#include "driver/console.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "setup/setup_session.h"

namespace zeblo {

namespace {

// A signal ends the run with the status a shell shows for it; so does a terminal that went
// away, as if by the hang-up signal it would normally send.
int abort_exit_code(const SetupOutcome& outcome) {
  switch (outcome.cause) {
    case AbortCause::kSignal:
      return kExitSignalBase + outcome.signal;
    case AbortCause::kHangUp:
      return kExitSignalBase + SIGHUP;
    case AbortCause::kScreenTooSmall:
    case AbortCause::kNone:
      break;
  }
  return kExitUsage;
}

}  // namespace

std::optional<int> report_setup(const SetupOutcome& outcome) {
  switch (outcome.end) {
    case SetupEnd::kChosen:
      break;
    case SetupEnd::kEscaped:
      return kExitDone;
    case SetupEnd::kNoListing:
      say(kNoListingHere);
      return kExitIncomplete;
    case SetupEnd::kNoMemory:
      say(kNoMemoryForList);
      return kExitIncomplete;
    case SetupEnd::kNoDirectory:
      say(kDirectoryUnreadable);
      return kExitIncomplete;
    case SetupEnd::kNoTerminal:
      say(kSetupNeedsTerminal);
      return kExitUsage;
    case SetupEnd::kUnusableTerminal:
      say(unusable_terminal(terminal_text(outcome.terminal_type)));
      return kExitUsage;
    case SetupEnd::kAborted:
      return abort_exit_code(outcome);
  }
  // A terminal without an alternate screen still shows the answers; printed again, they would
  // scroll the screen and stand there twice.
  if (outcome.final_screen == FinalScreen::kStays) return std::nullopt;
  // Once the alternate screen is closed the answers stay readable here. A file name is outside
  // text: it is printed as the screen showed it, in the terminal's own character set.
  for (const std::string& answer : outcome.answers) say_out(terminal_text(answer));
  std::fflush(stdout);
  return std::nullopt;
}

int report_escaped_exception(const char* what) {
  end_setup_screen();
  std::fflush(stdout);
  std::fwrite(kInternalError.data(), 1, kInternalError.size(), stderr);
  // Printable ASCII only: the text is the library's, not ours, and there is no memory to spare
  // for decoding it.
  for (const char* c = what == nullptr ? "unknown" : what; *c != '\0'; ++c) {
    std::fputc(*c >= 0x20 && *c < 0x7F ? *c : '?', stderr);
  }
  std::fputc('\n', stderr);
  return kExitSoftware;
}

}  // namespace zeblo
