#include "setup/setup_session.h"

#include "setup/display.h"
#include "toolkit/curses_terminal.h"
#include "toolkit/text_screen.h"

namespace zeblo {

SetupOutcome run_setup_screen() {
  CursesTerminal terminal;
  if (terminal.start() != TerminalStart::kStarted) {
    SetupOutcome refused;
    refused.end = SetupEnd::kNoTerminal;
    return refused;
  }
  active_terminal = &terminal;
  SetupOutcome outcome = DISPLAY();
  terminal.present(the_screen);
  terminal.stop();
  active_terminal = nullptr;
  return outcome;
}

}  // namespace zeblo
