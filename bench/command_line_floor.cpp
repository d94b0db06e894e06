// The floor for a command-line run: the file work of `zeblo LISTING` and nothing else. It
// reads the listing once through a buffer of the reader's size; then, holding the directory
// locked and after a look through it for what killed runs left, it writes three directory
// files of 200 records, each through an unnamed temporary file that is flushed to disk, named
// and renamed into place, and flushes the directory once at the end. Before it replaces a file
// it asks what a safe replacement must: what the old file is and whether it may be written;
// and it looks at the new file's mode once it is whole. It parses and converts nothing.
//   command_line_floor LISTING
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "convert/listing_reader.h"

namespace {

constexpr int kFiles = 3;
constexpr int kRecords = 200;
constexpr int kRecordSize = 118;
char buffer[zeblo::kListingReadSize];
char records[kRecords * kRecordSize];

bool read_listing(const char* path) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return false;
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
  }
  return close(fd) == 0 && got == 0;
}

bool write_file(int batch) {
  char name[16];
  char temp[48];
  char proc[32];
  std::snprintf(name, sizeof name, "KORVANE%d.FON", batch);
  std::snprintf(temp, sizeof temp, ".%s.%d", name, static_cast<int>(getpid()));
  struct stat old {};
  mode_t mode = 0666;
  if (lstat(name, &old) == 0) {
    if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) return false;
    mode = old.st_mode & 0777;
  } else if (errno != ENOENT) {
    return false;
  }
  int fd = open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // Bytes that differ from file to file, so the records are real memory and not the zero page.
  std::memset(records, 'A' + batch, sizeof records);
  if (write(fd, records, sizeof records) != static_cast<ssize_t>(sizeof records)) return false;
  struct stat made {};
  if (fstat(fd, &made) != 0 || fsync(fd) != 0) return false;
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, proc, AT_FDCWD, temp, AT_SYMLINK_FOLLOW) != 0) return false;
  return rename(temp, name) == 0 && close(fd) == 0;
}

// Holds the directory and looks through it, as a run does before it writes.
int hold_directory() {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || flock(fd, LOCK_EX) != 0) return -1;
  DIR* dir = opendir(".");
  if (dir == nullptr) return -1;
  int entries = 0;
  while (readdir(dir) != nullptr) ++entries;
  closedir(dir);
  return entries > 0 ? fd : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !read_listing(argv[1])) return 1;
  int dir = hold_directory();
  if (dir < 0) return 1;
  for (int batch = 0; batch < kFiles; ++batch) {
    if (!write_file(batch)) return 1;
  }
  return fsync(dir) == 0 && close(dir) == 0 ? 0 : 1;
}
