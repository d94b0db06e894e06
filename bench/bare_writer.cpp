// The floor for a whole run: a process that does nothing but the file writes zeblo does for a
// 457-entry listing (three files of 200 records, each through a flushed temporary file that is
// renamed into place), with no reading, parsing or converting.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main() {
  static unsigned char record[118];
  for (int batch = 0; batch < 3; ++batch) {
    char name[32], temp[48], proc[32];
    snprintf(name, sizeof name, "KORVANE%d.FON", batch);
    snprintf(temp, sizeof temp, ".%s.%d", name, static_cast<int>(getpid()));
    int fd = open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    for (int slot = 0; slot < 200; ++slot) {
      if (write(fd, record, sizeof record) != static_cast<ssize_t>(sizeof record)) return 1;
    }
    if (fsync(fd) != 0) return 1;
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, AT_FDCWD, temp, AT_SYMLINK_FOLLOW) != 0) return 1;
    if (rename(temp, name) != 0 || close(fd) != 0) return 1;
  }
  return 0;
}
