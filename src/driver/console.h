#pragma once

#include <string_view>

namespace zeblo {

// Message lines. Help goes to standard output; everything else to standard error, so it stays
// on the terminal when output is redirected.
void say(std::string_view line);
void say_out(std::string_view line);

}  // namespace zeblo
