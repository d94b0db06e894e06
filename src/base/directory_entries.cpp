#include "base/directory_entries.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace zeblo {
namespace {

DIR* checked(DIR* dir) {
  if (dir == nullptr && errno == ENOMEM) throw std::bad_alloc();
  return dir;
}

}  // namespace

DirectoryEntries DirectoryEntries::open(const char* path) {
  return DirectoryEntries(checked(::opendir(path)));
}

DirectoryEntries DirectoryEntries::through(int held_fd) {
  if (held_fd < 0) return DirectoryEntries(nullptr);
  // The stream closes what it reads, so it gets a duplicate. The two share one open directory,
  // and a flock on it stays until the caller's descriptor is closed too.
  int fd = ::fcntl(held_fd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return DirectoryEntries(checked(nullptr));
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    int error = errno;
    ::close(fd);
    errno = error;
    return DirectoryEntries(checked(nullptr));
  }
  // A pass over a descriptor read before would start where the last one ended.
  ::rewinddir(dir);
  return DirectoryEntries(dir);
}

DirectoryEntries::~DirectoryEntries() {
  if (dir_ != nullptr) ::closedir(dir_);
}

int DirectoryEntries::fd() const {
  return dir_ != nullptr ? ::dirfd(dir_) : -1;
}

std::optional<std::string_view> DirectoryEntries::next() {
  if (dir_ == nullptr) return std::nullopt;
  const dirent* entry = ::readdir(dir_);
  if (entry == nullptr) return std::nullopt;
  return std::string_view(entry->d_name);
}

}  // namespace zeblo
