#pragma once

#include <string_view>

namespace zeblo {

// Message lines. Help goes to standard output; everything else to standard error, so it stays
// on the terminal when output is redirected.
void say(std::string_view line);
void say_out(std::string_view line);

// Closes standard output and checks both streams; returns the exit code the run ends with (1
// in place of 0 when a line could not be written).
int end_output(int exit_code);

}  // namespace zeblo
