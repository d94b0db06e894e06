#include "fonview/cp437_text.h"

#include <iconv.h>

#include <algorithm>

namespace zeblo {

namespace {

constexpr unsigned char kDel = 0x7f;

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
// else "?". A converted form that the terminal would act on rather than show is refused too.
std::string glyph(iconv_t cd, bool converts, LocalCharset local, unsigned char byte) {
  if (byte < 0x20 || byte == kDel) return {'^', static_cast<char>(byte ^ 0x40)};
  std::string text;
  if (converts) {
    text = convert_byte(cd, byte);
  } else if (byte < 0x80) {
    text.push_back(static_cast<char>(byte));
  }
  if (text.empty() || local_text(text, local) != text) text = "?";
  return text;
}

}  // namespace

Cp437Text::Cp437Text(std::string_view target_charset) : local_(local_charset_of(target_charset)) {
  std::string target(target_charset);
  // Transliteration gives "?" (or a look-alike) rather than failing on a missing character.
  iconv_t cd = ::iconv_open((target + "//TRANSLIT").c_str(), "CP437");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own failure value
  converts_ = cd != reinterpret_cast<iconv_t>(-1);
  bool utf8 = local_ == LocalCharset::kUtf8;
  for (unsigned code = 0; code < glyphs_.size(); ++code) {
    std::string text = glyph(cd, converts_, local_, static_cast<unsigned char>(code));
    glyphs_[code] = {text, width_of(text, utf8)};
  }
  if (converts_) ::iconv_close(cd);
  ascii_as_is_ = true;
  for (unsigned code = ' '; code < kDel; ++code) {
    const Glyph& shown = glyphs_[code];
    ascii_as_is_ =
        ascii_as_is_ && shown.text.size() == 1 && shown.text[0] == static_cast<char>(code);
  }
}

bool Cp437Text::plain_ascii(std::string_view cp437) const {
  return ascii_as_is_ && std::all_of(cp437.begin(), cp437.end(), [](char c) {
           return c >= ' ' && c < static_cast<char>(kDel);
         });
}

void Cp437Text::append(std::string& out, std::string_view cp437) const {
  // Most names and numbers are plain ASCII, which every target shows as it is.
  if (plain_ascii(cp437)) {
    out.append(cp437);
    return;
  }
  for (char c : cp437) out += glyphs_[static_cast<unsigned char>(c)].text;
}

std::size_t Cp437Text::width(std::string_view cp437) const {
  if (plain_ascii(cp437)) return cp437.size();
  std::size_t columns = 0;
  for (char c : cp437) columns += glyphs_[static_cast<unsigned char>(c)].width;
  return columns;
}

}  // namespace zeblo
