#pragma once

#include <cwchar>
#include <optional>

#include "toolkit/event.h"

namespace zeblo {

// The keyboard and the mouse, for the ncurses backend (curses_terminal.cpp) alone.

// Once the screen has started: teaches ncurses every well-known key sequence that the terminfo
// entry lacks (key_sequences.h), and starts the mouse.
void start_input();

// Switches the mouse reports that the pickers use on, and off again: before the screen ends or
// the process stops, and after it goes on. Under GNU screen they stay off.
void start_mouse();
void stop_mouse();

// An event made here that is due before the next read: the release of a press, where the
// terminal reports none, or a mouse report that came in with the one handed over.
std::optional<Event> waiting_event();

// What wget_wch gave, its result and its character, as an event; nothing for what the pickers
// have no use for (the middle button, say). An Esc that ncurses hands over alone began a
// key ncurses could not decode when more came with it; that key is read whole, and ignored.
std::optional<Event> input_event(int code, wint_t ch);

// A string capability of the terminal, or nothing when it has none.
const char* string_capability(const char* name);

}  // namespace zeblo
