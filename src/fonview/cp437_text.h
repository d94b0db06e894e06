#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "fonview/local_text.h"

namespace zeblo {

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
