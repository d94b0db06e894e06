#include "driver/console.h"

#include <cstdio>

namespace zeblo {

namespace {

void WRITE_LINE(std::FILE* stream, std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
}

}  // namespace

void SAY(std::string_view line) {
  WRITE_LINE(stderr, line);
}

void SAY_OUT(std::string_view line) {
  WRITE_LINE(stdout, line);
}

}  // namespace zeblo
