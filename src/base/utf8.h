#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zeblo {

// Outside text (file names, paths) as the characters to show: UTF-8 is decoded, and control
// characters and invalid bytes become U+FFFD, so nothing from outside reaches the tty raw.
std::vector<char32_t> display_chars(std::string_view text);

// The same, encoded back to UTF-8.
std::string safe_text(std::string_view text);

void append_utf8(std::string& out, char32_t ch);

// The length of the well-formed UTF-8 sequence at the start of text, with its character in ch;
// 0 when text starts with anything else (a stray byte, an overlong form, a surrogate, a cut
// sequence). text must not be empty.
std::size_t decode_utf8(std::string_view text, char32_t& ch);

// True for the C0 controls, DEL and the C1 controls: what a terminal acts on instead of showing.
bool is_control(char32_t ch);

}  // namespace zeblo
