#include "setup/setup_session.h"

#include "toolkit/curses_terminal.h"
#include "toolkit/text_screen.h"

namespace zeblo {

SetupEnd run_setup_screen() {
  CursesTerminal terminal;
  if (terminal.start() != TerminalStart::kStarted) return SetupEnd::kNoTerminal;
  active_terminal = &terminal;
  DisplayEnd end = DISPLAY();
  terminal.present(the_screen);
  terminal.stop();
  active_terminal = nullptr;
  switch (end) {
    case DisplayEnd::kChosen:
      return SetupEnd::kChosen;
    case DisplayEnd::kEscaped:
      return SetupEnd::kEscaped;
    case DisplayEnd::kNoFile:
      return SetupEnd::kNoFile;
    case DisplayEnd::kAborted:
      return SetupEnd::kAborted;
  }
  return SetupEnd::kNoFile;
}

}  // namespace zeblo
