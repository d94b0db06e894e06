#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeblo {

// How outside text (file names, paths, the terminal's type) reaches the screen and the lines
// printed after it, in the user's locale (LC_CTYPE).

// One character as shown, and the cells it takes: 1, or 2 for a wide one.
struct ShownChar {
  char32_t ch;
  int width;
  bool operator==(const ShownChar&) const = default;
};

// The characters to show for text. UTF-8 is decoded; U+FFFD, one cell wide, stands for every
// character that would not take exactly the cells counted for it, or would reach the tty raw:
// controls, bytes that are no UTF-8, zero-width and format characters, and whatever the
// locale cannot show. Outside a UTF-8 locale only characters of one byte are shown.
std::vector<ShownChar> shown_chars(std::string_view text);

// Cells the text takes on screen.
int display_width(std::string_view text);

// Whether the backend can draw ch from the terminal's own line-drawing set, in any locale:
// the frames' lines and corners and the arrows of the key hints.
bool is_line_glyph(char32_t ch);

// The text as shown_chars shows it, encoded in the character set that nl_langinfo(CODESET)
// calls codeset, for a line printed on the terminal. Outside UTF-8 a character the set lacks,
// or one that would need a byte that a terminal may take for a control (below 0x20, or 0x7F
// to 0x9F, where 0x9B starts an escape sequence), becomes "?".
std::string terminal_text(std::string_view text, const char* codeset);

// The same in the character set of the user's locale.
std::string terminal_text(std::string_view text);

}  // namespace zeblo
