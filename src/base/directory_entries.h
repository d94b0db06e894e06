#pragma once

#include <dirent.h>

#include <optional>
#include <string_view>

namespace zeblo {

// The names in a directory, read with the C library's directory stream, in the order the system
// yields them, "." and ".." among them. A directory the caller already holds open is read
// through that descriptor's open directory, not looked up by name again. Both ways throw
// std::bad_alloc when there is no memory for the stream's buffer, as any allocation would.
class DirectoryEntries {
 public:
  // Opens the directory at path; is_open() says whether that worked.
  static DirectoryEntries open(const char* path);
  // Reads held_fd, an open directory that stays the caller's, from its first entry; is_open()
  // is false when it cannot be read.
  static DirectoryEntries through(int held_fd);

  DirectoryEntries(const DirectoryEntries&) = delete;
  DirectoryEntries& operator=(const DirectoryEntries&) = delete;
  ~DirectoryEntries();

  bool is_open() const { return dir_ != nullptr; }
  // The stream's descriptor, for calls relative to the directory; -1 when not open.
  int fd() const;

  // The next name, valid until the next call and ended by a NUL there, so that its data() can go
  // to the system; nothing at the end or when reading fails.
  std::optional<std::string_view> next();

 private:
  explicit DirectoryEntries(DIR* dir) : dir_(dir) {}

  DIR* dir_;
};

}  // namespace zeblo
