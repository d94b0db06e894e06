#pragma once

#include "toolkit/event.h"

namespace zeblo {

enum class TerminalStart { STARTED, NOT_A_TERMINAL, UNKNOWN_TERMINAL };

inline constexpr int EXIT_SCREEN_TOO_SMALL = 2;
inline constexpr const char* TOO_SMALL_TEXT =
    "ZEBLO needs a terminal of at least 80 columns and 24 rows.";

// The real tty, through ncurses. This is the only part of the program that touches the
// terminal: it shows the screen model, turns keys and mouse reports into events and always
// gives the terminal back in its normal state.
class CURSES_TERMINAL final : public TERMINAL {
 public:
  CURSES_TERMINAL() = default;
  CURSES_TERMINAL(const CURSES_TERMINAL&) = delete;
  CURSES_TERMINAL& operator=(const CURSES_TERMINAL&) = delete;
  ~CURSES_TERMINAL() override { STOP(); }

  // Takes over the terminal: standard input and output must both be one, of a known type.
  // Ctrl-C, SIGTERM and SIGHUP from now on end the set-up through an ABORT event.
  TerminalStart START();

  // Gives the terminal back; safe to call more than once.
  void STOP();

  void PRESENT(const TEXT_SCREEN& screen) override;
  Event NEXT_EVENT() override;

 private:
  bool started_ = false;
  const TEXT_SCREEN* last_ = nullptr;
};

}  // namespace zeblo
