// The floor for scanning a listing: it reads the file through a buffer of the reader's size
// and finds every line end with memchr, then prints the number of lines.
//   scan_floor LISTING
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "convert/listing_reader.h"

namespace {

char buffer[zeblo::kListingReadSize];

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  unsigned long lines = 0;
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
    const char* end = buffer + got;
    for (const char* at = buffer;
         (at = static_cast<const char*>(std::memchr(at, '\n', end - at)));) {
      ++lines;
      ++at;
    }
  }
  std::printf("%lu\n", lines);
  return got == 0 && close(fd) == 0 ? 0 : 1;
}
