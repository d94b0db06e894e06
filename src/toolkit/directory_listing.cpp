#include "toolkit/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace zeblo {

namespace {
CurrentDirectory the_current_directory;
}

DirectorySource* active_directory = &the_current_directory;

std::optional<std::string> CurrentDirectory::current_path() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

bool CurrentDirectory::read_entries(std::vector<DirectoryEntry>& entries) {
  // Closed however the loop ends: running out of memory for the list throws.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("."), ::closedir);
  if (!dir) return false;
  while (const dirent* d = ::readdir(dir.get())) {
    DirectoryEntry entry;
    entry.name = d->d_name;
    struct stat st {};
    // A link counts as what it points to; a dangling one is no file.
    if (::stat(d->d_name, &st) == 0) {
      entry.regular = S_ISREG(st.st_mode);
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.modified = st.st_mtime;
      entry.read_only = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
                        ::faccessat(AT_FDCWD, d->d_name, W_OK, AT_EACCESS) != 0;
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

int CurrentDirectory::open_error(const std::string& name) {
  // Non-blocking, so that a file that turned into a FIFO meanwhile cannot hang the picker.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace zeblo
