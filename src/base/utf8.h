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

}  // namespace zeblo
