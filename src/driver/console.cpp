#include "driver/console.h"

#include <cstdio>

namespace zeblo {

namespace {

void write_line(std::FILE* stream, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
}

}  // namespace

void say(std::string_view line) {
  write_line(stderr, line);
}

void say_out(std::string_view line) {
  write_line(stdout, line);
}

}  // namespace zeblo
