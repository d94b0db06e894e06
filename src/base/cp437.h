#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace zeblo {

// Code page 437, the character set of DOS listings, beyond ASCII: the character of each byte
// from 128 to 255. These are what an editor writes when it saves such a text as UTF-8.
inline constexpr std::array<char32_t, 128> kCp437Upper = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',      U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å', U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û',      U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥',
    U'₧', U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ',      U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼',
    U'¡', U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤',      U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝', U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├',      U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦', U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥',      U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌', U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß',      U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ',
    U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡',      U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The byte of code page 437 whose character is ch, for ch beyond ASCII; nothing when the code
// page has no such character.
std::optional<unsigned char> cp437_byte(char32_t ch);

// What utf8_to_cp437 made of a text.
struct Cp437FromUtf8 {
  std::size_t length = 0;  // characters written
  bool multibyte = false;  // a character of more than one byte was read
  bool faithful = true;    // every character read is one that code page 437 has
};

// Writes the first out.size() characters of UTF-8 text into out, each as its code page 437
// byte: a character the code page lacks as "?", a byte that starts no UTF-8 character as
// itself, a character of its own.
Cp437FromUtf8 utf8_to_cp437(std::string_view text, std::span<char> out);

}  // namespace zeblo
