#include "toolkit/shown_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cwchar>
#include <memory>

#include "base/utf8.h"

namespace zeblo {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// Characters that steer the text around them without showing anything: zero-width spaces and
// joiners, direction marks, embeddings, overrides and isolates, and the byte-order mark.
bool is_format_char(char32_t ch) {
  return (ch >= 0x200B && ch <= 0x200F) || (ch >= 0x202A && ch <= 0x202E) ||
         (ch >= 0x2066 && ch <= 0x2069) || ch == 0xFEFF;
}

// Cells ch takes as itself in the current locale; 0 when it cannot be shown as itself.
int cells_of(char32_t ch, bool utf8) {
  if (ch == kReplacement || is_line_glyph(ch)) return 1;
  if (is_format_char(ch)) return 0;
  auto wide = static_cast<wchar_t>(ch);
  if (!utf8) {
    // The backend then writes one byte a cell, and never one of the C1 range.
    if (ch < 0x80) return ch >= 0x20 && ch < 0x7F ? 1 : 0;
    int byte = ::wctob(static_cast<wint_t>(wide));
    return byte > 0x9F && ::wcwidth(wide) == 1 ? 1 : 0;
  }
  int width = ::wcwidth(wide);
  return width == 1 || width == 2 ? width : 0;
}

// Bytes that a terminal may read as a control, in an encoding other than UTF-8.
bool has_control_byte(std::string_view bytes) {
  return std::ranges::any_of(bytes, [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
  });
}

using Converter = std::unique_ptr<void, int (*)(iconv_t)>;

// One character from UTF-8 into the converter's character set; "?" when the set lacks it.
std::string encoded_char(iconv_t converter, const std::string& utf8) {
  char out[16];
  char* in_at = const_cast<char*>(utf8.data());  // iconv's interface; it only reads the input
  std::size_t in_left = utf8.size();
  char* out_at = out;
  std::size_t out_left = sizeof out;
  bool done = ::iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1) &&
              ::iconv(converter, nullptr, nullptr, &out_at, &out_left) != static_cast<size_t>(-1);
  std::string bytes(out, static_cast<std::size_t>(out_at - out));
  return done && in_left == 0 && !has_control_byte(bytes) ? bytes : "?";
}

}  // namespace

bool is_line_glyph(char32_t ch) {
  switch (ch) {
    case U'┌':
    case U'┐':
    case U'└':
    case U'┘':
    case U'─':
    case U'│':
    case U'╔':
    case U'╗':
    case U'╚':
    case U'╝':
    case U'═':
    case U'║':
    case U'↑':
    case U'↓':
      return true;
    default:
      return false;
  }
}

std::vector<ShownChar> shown_chars(std::string_view text) {
  const bool utf8 = is_utf8_codeset(::nl_langinfo(CODESET));
  std::vector<ShownChar> shown;
  for (char32_t ch : display_chars(text)) {
    int width = cells_of(ch, utf8);
    shown.push_back(width == 0 ? ShownChar{kReplacement, 1} : ShownChar{ch, width});
  }
  return shown;
}

int display_width(std::string_view text) {
  int width = 0;
  for (const ShownChar& c : shown_chars(text)) width += c.width;
  return width;
}

std::string terminal_text(std::string_view text, const char* codeset) {
  std::string out;
  const bool utf8 = is_utf8_codeset(codeset);
  iconv_t opened = utf8 ? nullptr : ::iconv_open(codeset, "UTF-8");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own value for failure
  if (opened == reinterpret_cast<iconv_t>(-1)) opened = nullptr;
  Converter converter(opened, ::iconv_close);
  for (const ShownChar& c : shown_chars(text)) {
    std::string one;
    append_utf8(one, c.ch);
    if (utf8 || c.ch < 0x80) {  // every character set a terminal uses starts with ASCII
      out += one;
    } else {
      out += converter ? encoded_char(converter.get(), one) : "?";
    }
  }
  return out;
}

std::string terminal_text(std::string_view text) {
  return terminal_text(text, ::nl_langinfo(CODESET));
}

}  // namespace zeblo
