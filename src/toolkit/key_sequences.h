#pragma once

#include <string>
#include <vector>

#include "toolkit/event.h"

namespace zeblo {

// A sequence of bytes that some terminal sends for a key.
struct KeySequence {
  std::string bytes;
  Key key;  // Key::kOther for a key the set-up has no use for
};

// The sequences that xterm, the VT220, rxvt, st, kitty, screen, tmux and the Linux console send
// for the cursor and editing keys, the keypad and the function keys, plain and with Shift, Alt
// and Ctrl. A
// terminfo entry often lacks some of them (screen's has no Ctrl-End, xterm's no ESC [ 4 ~),
// and the terminal one talks through need not be the one TERM names, so the backend teaches
// ncurses those that its entry does not describe: each is then decoded whole, instead of
// arriving as an Esc and some typing.
std::vector<KeySequence> well_known_key_sequences();

}  // namespace zeblo
