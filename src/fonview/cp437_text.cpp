#include "fonview/cp437_text.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>

namespace zeblo {

namespace {

constexpr unsigned char kDel = 0x7f;

bool is_utf8(std::string_view charset) {
  std::string name;
  for (char c : charset) {
    if (c != '-' && c != '_')
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name == "UTF8";
}

// Columns taken by converted text: code points for UTF-8, bytes for the single-byte sets a
// terminal without UTF-8 uses. Every glyph of code page 437 is one column wide.
std::size_t width_of(std::string_view text, bool utf8) {
  if (!utf8) return text.size();
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

// One byte through iconv; empty when the target has no such character.
std::string convert_byte(iconv_t cd, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[16];
  char* in_at = in;
  char* out_at = out;
  std::size_t in_left = 1;
  std::size_t out_left = sizeof out;
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (::iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) return {};
  // Return to the initial shift state, for stateful targets.
  if (::iconv(cd, nullptr, nullptr, &out_at, &out_left) == static_cast<std::size_t>(-1)) return {};
  return {out, static_cast<std::size_t>(out_at - out)};
}

// How one byte appears: caret notation for a control character, else its converted form,
// else "?".
std::string glyph(iconv_t cd, bool converts, unsigned char byte) {
  if (byte < 0x20 || byte == kDel) return {'^', static_cast<char>(byte ^ 0x40)};
  std::string text;
  if (converts) {
    text = convert_byte(cd, byte);
  } else if (byte < 0x80) {
    text.push_back(static_cast<char>(byte));
  }
  if (text.empty()) text.push_back('?');
  return text;
}

}  // namespace

Cp437Text::Cp437Text(std::string_view target_charset) {
  std::string target(target_charset);
  // Transliteration gives "?" (or a look-alike) rather than failing on a missing character.
  iconv_t cd = ::iconv_open((target + "//TRANSLIT").c_str(), "CP437");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own failure value
  converts_ = cd != reinterpret_cast<iconv_t>(-1);
  bool utf8 = is_utf8(target_charset);
  for (unsigned code = 0; code < glyphs_.size(); ++code) {
    std::string text = glyph(cd, converts_, static_cast<unsigned char>(code));
    glyphs_[code] = {text, width_of(text, utf8)};
  }
  if (converts_) ::iconv_close(cd);
}

ShownText Cp437Text::show(std::string_view cp437) const {
  ShownText shown;
  for (char c : cp437) {
    const ShownText& glyph = glyphs_[static_cast<unsigned char>(c)];
    shown.text += glyph.text;
    shown.width += glyph.width;
  }
  return shown;
}

}  // namespace zeblo
