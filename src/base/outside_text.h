#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zeblo {

// Text from outside the program (file names, paths, the terminal's type, directory records),
// made safe to show: nothing in it can reach the terminal as a control, move the cursor, set a
// title or clear the screen, and what the terminal's character set lacks is marked, not sent.

// What a character set, named as nl_langinfo(CODESET) or iconv names it, does with bytes above
// 127. Names are compared in any case, without dashes and underscores: "utf8" is "UTF-8".
enum class LocalCharset {
  kUtf8,      // the bytes of UTF-8 characters
  kAscii,     // none of them: 7 bits only
  kEightBit,  // all but 128 to 159, which are controls in the ISO 8859 sets
};
LocalCharset local_charset_of(std::string_view charset);

inline bool is_utf8_codeset(std::string_view codeset) {
  return local_charset_of(codeset) == LocalCharset::kUtf8;
}

// On the set-up screen, laid out in the user's locale (LC_CTYPE).

// One character as shown, and the cells it takes: 1, or 2 for a wide one.
struct ShownChar {
  char32_t ch;
  int width;
  bool operator==(const ShownChar&) const = default;
};

// The characters to show for text. UTF-8 is decoded; U+FFFD, one cell wide, stands for every
// character that would not take exactly the cells counted for it, or would reach the tty raw:
// controls, bytes that are no UTF-8, zero-width and format characters, and whatever the
// locale cannot show. Outside a UTF-8 locale only characters of one byte are shown, and the
// line glyphs, which the terminal draws from its own set.
std::vector<ShownChar> shown_chars(std::string_view text);

// Cells the text takes on screen.
int display_width(std::string_view text);

// The text as shown_chars shows it, encoded in the character set that nl_langinfo(CODESET)
// calls codeset, for a line printed on the terminal. Outside UTF-8 a character the set lacks,
// or one that would need a byte that a terminal may take for a control (below 0x20, or 0x7F
// to 0x9F, where 0x9B starts an escape sequence), becomes "?".
std::string terminal_text(std::string_view text, const char* codeset);

// The same in the character set of the user's locale.
std::string terminal_text(std::string_view text);

// In fonview's lines, shown the way record contents are.

// Appends text in the terminal's own character set (a file name, a parameter): control
// characters in caret notation ("^["), and bytes that make no character of the set, C1
// controls among them, as "?".
void append_local_text(std::string& out, std::string_view text, LocalCharset charset);

// The same as a string of its own, for messages.
std::string local_text(std::string_view text, LocalCharset charset);

// Shows code page 437 text in another character set. Control characters (0-31 and 127)
// appear in caret notation ("^A", "^?"); a character the target set lacks appears as "?".
class Cp437Text {
 public:
  // The target is an iconv character set name such as "UTF-8" or "ANSI_X3.4-1968".
  explicit Cp437Text(std::string_view target_charset);

  // False when iconv offers no conversion to the target: characters above 127 then show as
  // "?" and the rest as ASCII.
  bool converts() const { return converts_; }

  // What the target set is, for text that is in it already (file names).
  LocalCharset local() const { return local_; }

  // Appends cp437 as the target set shows it.
  void append(std::string& out, std::string_view cp437) const;

  // The number of columns that cp437 takes on the terminal.
  std::size_t width(std::string_view cp437) const;

 private:
  // True for text that the target shows byte for byte.
  bool plain_ascii(std::string_view cp437) const;

  struct Glyph {
    std::string text;
    std::size_t width = 0;
  };

  std::array<Glyph, 256> glyphs_;
  bool converts_ = false;
  bool ascii_as_is_ = false;  // every printable ASCII character is itself in the target
  LocalCharset local_ = LocalCharset::kAscii;
};

}  // namespace zeblo
