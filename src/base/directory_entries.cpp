#include "base/directory_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace zeblo {

DirectoryEntries DirectoryEntries::open(const char* path) {
  return {::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC), Owner::kThis};
}

DirectoryEntries DirectoryEntries::through(int held_fd) {
  // A pass over a descriptor read before starts where the last one ended.
  bool rewound = held_fd >= 0 && ::lseek(held_fd, 0, SEEK_SET) == 0;
  return {rewound ? held_fd : -1, Owner::kCaller};
}

DirectoryEntries::~DirectoryEntries() {
  if (owner_ == Owner::kThis && fd_ >= 0) ::close(fd_);
}

std::optional<std::string_view> DirectoryEntries::next() {
  if (fd_ < 0) return std::nullopt;
  while (!done_) {
    if (at_ == filled_) {
      ssize_t got = ::getdents64(fd_, buffer_, sizeof buffer_);
      if (got <= 0) {
        done_ = true;
        break;
      }
      at_ = 0;
      filled_ = static_cast<std::size_t>(got);
    }
    // The buffer holds bytes, not dirent64 objects: its fields are copied out.
    unsigned short length = 0;
    std::memcpy(&length, buffer_ + at_ + offsetof(dirent64, d_reclen), sizeof length);
    if (length == 0 || at_ + length > filled_) {
      done_ = true;
      break;
    }
    const char* name = buffer_ + at_ + offsetof(dirent64, d_name);
    at_ += length;
    return std::string_view(name);
  }
  return std::nullopt;
}

}  // namespace zeblo
