#include "driver/messages.h"

#include <cstdio>

namespace zeblo {

std::string rate_not_in_table(std::int32_t rate) {
  return "bps rate " + std::to_string(rate) +
         " is not one of 300, 1200, 2400, 9600, 14400, 19200, 38400.";
}

std::string could_not_open(std::uint8_t batch) {
  return "Could not open KORVANE" + std::to_string(batch) + ".FON";
}

std::string runtime_error_line(int error, unsigned batch, unsigned long long offset) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04llX.", error, batch, offset);
  return line;
}

}  // namespace zeblo
