#include "setup/setup_session.h"

#include "toolkit/curses_terminal.h"
#include "toolkit/text_screen.h"

namespace zeblo {

SetupEnd RUN_SETUP_SCREEN() {
  CURSES_TERMINAL terminal;
  if (terminal.START() != TerminalStart::STARTED) return SetupEnd::NO_TERMINAL;
  ACTIVE_TERMINAL = &terminal;
  DisplayEnd end = DISPLAY();
  terminal.PRESENT(SCREEN);
  terminal.STOP();
  ACTIVE_TERMINAL = nullptr;
  switch (end) {
    case DisplayEnd::CHOSEN:
      return SetupEnd::CHOSEN;
    case DisplayEnd::ESCAPED:
      return SetupEnd::ESCAPED;
    case DisplayEnd::NO_FILE:
      return SetupEnd::NO_FILE;
    case DisplayEnd::ABORTED:
      return SetupEnd::ABORTED;
  }
  return SetupEnd::NO_FILE;
}

}  // namespace zeblo
