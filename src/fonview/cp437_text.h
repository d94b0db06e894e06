#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zeblo {

// A piece of text ready for the terminal, with the number of columns it takes there.
struct ShownText {
  std::string text;
  std::size_t width = 0;
};

// Shows code page 437 text in another character set. Control characters (0-31 and 127)
// appear in caret notation ("^A", "^?"); a character the target set lacks appears as "?".
class Cp437Text {
 public:
  // The target is an iconv character set name such as "UTF-8" or "ANSI_X3.4-1968".
  explicit Cp437Text(std::string_view target_charset);

  // False when iconv offers no conversion to the target: characters above 127 then show as
  // "?" and the rest as ASCII.
  bool converts() const { return converts_; }

  ShownText show(std::string_view cp437) const;

 private:
  std::array<ShownText, 256> glyphs_;
  bool converts_ = false;
};

}  // namespace zeblo
