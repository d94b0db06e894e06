#include "base/outside_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cwchar>
#include <optional>

#include "base/line_glyphs.h"
#include "base/utf8.h"

namespace zeblo {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';
constexpr unsigned char kDel = 0x7f;

// A character set name in upper case without its dashes and underscores: "utf-8" is "UTF8".
std::string plain_name(std::string_view charset) {
  std::string name;
  for (char c : charset) {
    if (c == '-' || c == '_') continue;
    name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name;
}

// Whether a terminal may read the byte as a control, in a character set other than UTF-8: the
// C1 controls are single bytes there.
bool is_control_byte(char c) {
  return is_control(static_cast<unsigned char>(c));
}

void append_caret(std::string& out, unsigned char control) {
  out += '^';
  out += static_cast<char>(control ^ 0x40);
}

// Text from one character set into another, a character at a time, through iconv.
class CharConverter {
 public:
  CharConverter(const std::string& to, const char* from) : cd_(::iconv_open(to.c_str(), from)) {}
  ~CharConverter() {
    if (converts()) ::iconv_close(cd_);
  }
  CharConverter(const CharConverter&) = delete;
  CharConverter& operator=(const CharConverter&) = delete;

  // False when iconv has no such conversion.
  bool converts() const {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's own failure value
    return cd_ != reinterpret_cast<iconv_t>(-1);
  }

  // The one character that `in` spells, in the target set; nothing when the target lacks it.
  std::optional<std::string> convert(std::string_view in) const {
    if (!converts()) return std::nullopt;
    char out[16];
    char* in_at = const_cast<char*>(in.data());  // iconv's interface; it only reads the input
    std::size_t in_left = in.size();
    char* out_at = out;
    std::size_t out_left = sizeof out;
    // From the initial shift state and back to it, for stateful targets.
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (::iconv(cd_, &in_at, &in_left, &out_at, &out_left) == kFailed || in_left != 0 ||
        ::iconv(cd_, nullptr, nullptr, &out_at, &out_left) == kFailed) {
      return std::nullopt;
    }
    return std::string(out, static_cast<std::size_t>(out_at - out));
  }

 private:
  static constexpr std::size_t kFailed = static_cast<std::size_t>(-1);
  iconv_t cd_;
};

// Characters that steer the text around them without showing anything: zero-width spaces and
// joiners, direction marks, embeddings, overrides and isolates, and the byte-order mark.
bool is_format_char(char32_t ch) {
  return (ch >= 0x200B && ch <= 0x200F) || (ch >= 0x202A && ch <= 0x202E) ||
         (ch >= 0x2066 && ch <= 0x2069) || ch == 0xFEFF;
}

// Cells ch takes as itself in the current locale; 0 when it cannot be shown as itself.
int cells_of(char32_t ch, bool utf8) {
  if (ch == kReplacement || line_part(ch)) return 1;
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

// Columns taken by converted record text: code points for UTF-8, bytes for the single-byte
// sets a terminal without UTF-8 uses. Every glyph of code page 437 is one column wide.
std::size_t width_of(std::string_view text, bool utf8) {
  if (!utf8) return text.size();
  return static_cast<std::size_t>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// How one code page 437 byte appears: caret notation for a control character, else its
// converted form, else "?". A converted form that the terminal would act on rather than show
// is refused too.
std::string cp437_glyph(const CharConverter& converter, LocalCharset local, unsigned char byte) {
  std::string text;
  if (byte < 0x20 || byte == kDel) {
    append_caret(text, byte);
    return text;
  }
  if (converter.converts()) {
    auto c = static_cast<char>(byte);
    text = converter.convert(std::string_view(&c, 1)).value_or("");
  } else if (byte < 0x80) {
    text.push_back(static_cast<char>(byte));
  }
  if (text.empty() || local_text(text, local) != text) text = "?";
  return text;
}

}  // namespace

LocalCharset local_charset_of(std::string_view charset) {
  std::string name = plain_name(charset);
  if (name == "UTF8") return LocalCharset::kUtf8;
  if (name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII" || name == "646") {
    return LocalCharset::kAscii;
  }
  return LocalCharset::kEightBit;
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
  std::optional<CharConverter> converter;
  if (!utf8) converter.emplace(codeset, "UTF-8");
  for (const ShownChar& c : shown_chars(text)) {
    std::string one;
    append_utf8(one, c.ch);
    if (utf8 || c.ch < 0x80) {  // every character set a terminal uses starts with ASCII
      out += one;
      continue;
    }
    std::optional<std::string> bytes = converter->convert(one);
    out += bytes && std::ranges::none_of(*bytes, is_control_byte) ? *bytes : "?";
  }
  return out;
}

std::string terminal_text(std::string_view text) {
  return terminal_text(text, ::nl_langinfo(CODESET));
}

void append_local_text(std::string& out, std::string_view text, LocalCharset charset) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == kDel) {
      append_caret(out, byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    std::size_t length = 1;
    bool shown = false;
    switch (charset) {
      case LocalCharset::kUtf8: {
        char32_t ch = 0;
        length = decode_utf8(text.substr(i), ch);
        shown = length > 0 && !is_control(ch);
        if (length == 0) length = 1;
        break;
      }
      case LocalCharset::kAscii:
        break;
      case LocalCharset::kEightBit:
        shown = !is_control(byte);
        break;
    }
    if (shown) {
      out.append(text.substr(i, length));
    } else {
      out += '?';
    }
    i += length;
  }
}

std::string local_text(std::string_view text, LocalCharset charset) {
  std::string out;
  append_local_text(out, text, charset);
  return out;
}

Cp437Text::Cp437Text(std::string_view target_charset) : local_(local_charset_of(target_charset)) {
  // Transliteration gives "?" (or a look-alike) rather than failing on a missing character.
  CharConverter converter(std::string(target_charset) + "//TRANSLIT", "CP437");
  converts_ = converter.converts();
  bool utf8 = local_ == LocalCharset::kUtf8;
  for (unsigned code = 0; code < glyphs_.size(); ++code) {
    std::string text = cp437_glyph(converter, local_, static_cast<unsigned char>(code));
    glyphs_[code] = {text, width_of(text, utf8)};
  }
  ascii_as_is_ = true;
  for (unsigned code = ' '; code < kDel; ++code) {
    const Glyph& shown = glyphs_[code];
    ascii_as_is_ =
        ascii_as_is_ && shown.text.size() == 1 && shown.text[0] == static_cast<char>(code);
  }
}

bool Cp437Text::plain_ascii(std::string_view cp437) const {
  return ascii_as_is_ &&
         std::ranges::all_of(cp437, [](char c) { return c >= ' ' && c < static_cast<char>(kDel); });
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
