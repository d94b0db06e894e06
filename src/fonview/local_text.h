#pragma once

#include <string>
#include <string_view>

namespace zeblo {

// How the terminal's own character set stands to bytes above 127.
enum class LocalCharset {
  kUtf8,      // the bytes of UTF-8 characters
  kAscii,     // none of them: 7 bits only
  kEightBit,  // all but 128 to 159, which are controls in the ISO 8859 sets
};

// The kind of an iconv character set name such as "UTF-8" or "ANSI_X3.4-1968".
LocalCharset local_charset_of(std::string_view charset);

// Appends text from outside the directory files (a file name, a parameter), which is in the
// terminal's own character set, shown the way record contents are: control characters in caret
// notation ("^["), and bytes that make no character of the set, C1 controls among them, as "?".
// Nothing in it can then move the cursor, set a title or clear the screen.
void append_local_text(std::string& out, std::string_view text, LocalCharset charset);

// The same as a string of its own, for messages.
std::string local_text(std::string_view text, LocalCharset charset);

}  // namespace zeblo
