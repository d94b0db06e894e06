#include "setup/setup_session.h"

#include <cstdlib>

#include "setup/display.h"
#include "toolkit/curses_terminal.h"
#include "toolkit/terminal_signals.h"
#include "toolkit/text_screen.h"

namespace zeblo {

namespace {

// Makes the pickers talk to the terminal for as long as it lives, however the set-up ends.
class ActiveTerminal {
 public:
  explicit ActiveTerminal(Terminal& terminal) { active_terminal = &terminal; }
  ~ActiveTerminal() { active_terminal = nullptr; }
  ActiveTerminal(const ActiveTerminal&) = delete;
  ActiveTerminal& operator=(const ActiveTerminal&) = delete;
};

}  // namespace

SetupOutcome run_setup_screen() {
  CursesTerminal terminal;
  SetupOutcome outcome;
  switch (terminal.start()) {
    case TerminalStart::kStarted:
      break;
    case TerminalStart::kNotATerminal:
      outcome.end = SetupEnd::kNoTerminal;
      return outcome;
    case TerminalStart::kUnusableTerminal:
      outcome.end = SetupEnd::kUnusableTerminal;
      outcome.terminal_type = std::getenv("TERM");
      return outcome;
  }
  {
    ActiveTerminal active(terminal);
    outcome = DISPLAY();
  }
  terminal.present(the_screen());
  // A signal that came after the last question still stops the run: the handlers that would
  // have ended the process are about to be put back, and would never see it.
  if (int signal = noted_signal(); signal != 0 && outcome.end != SetupEnd::kAborted) {
    outcome.end = SetupEnd::kAborted;
    outcome.cause = AbortCause::kSignal;
    outcome.signal = signal;
  }
  outcome.final_screen = terminal.has_alternate_screen() ? FinalScreen::kGone : FinalScreen::kStays;
  terminal.stop();
  return outcome;
}

void end_setup_screen() {
  give_terminal_back();
}

}  // namespace zeblo
