#pragma once

#include <string_view>

#include "toolkit/event.h"

namespace zeblo {

enum class TerminalStart {
  kStarted,
  kNotATerminal,     // standard input or output is no terminal, or TERM is not set
  kUnusableTerminal  // TERM names a type that is unknown or cannot place the cursor
};

// What a terminal too small for the screen shows, a sentence to a row.
inline constexpr std::string_view kTooSmallLines[] = {
    "ZEBLO needs a terminal of at least 80 columns and 24 rows.",
    "Press Esc to quit.",
};

// The real tty, through ncurses. This is the only part of the program that touches the
// terminal: it shows the screen model, turns keys and mouse reports into events and always
// gives the terminal back in its normal state.
class CursesTerminal final : public Terminal {
 public:
  CursesTerminal() = default;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;
  ~CursesTerminal() override { stop(); }

  // Takes over the terminal: standard input and output must both be one, of a known type.
  // From now on a signal that would end the process ends the set-up through an abort event, and
  // Ctrl-Z gives the terminal back before the process stops and takes it again after.
  TerminalStart start();

  // Gives the terminal back; safe to call more than once. On a terminal without an alternate
  // screen the last screen stays, with the cursor on row 7, column 1.
  void stop();

  // Whether the terminal switches back to the page it showed before, so that the last screen
  // is gone once stop() has run.
  bool has_alternate_screen() const;

  void present(const TextScreen& screen) override;
  void repaint(const TextScreen& screen) override;
  Event next_event() override;
  std::chrono::milliseconds now() override;

 private:
  bool started_ = false;
};

// Gives the terminal back if a CursesTerminal holds it; safe at any time, and a no-op when
// none does.
void give_terminal_back();

}  // namespace zeblo
