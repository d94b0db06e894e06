#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace zeblo {

// The names in a directory, read straight from the system a buffer at a time, in the order it
// yields them, "." and ".." among them. Nothing is taken from the heap, and a directory the
// caller already holds open is read through that descriptor, not opened again.
class DirectoryEntries {
 public:
  // Opens the directory at path; is_open() says whether that worked.
  static DirectoryEntries open(const char* path);
  // Reads held_fd, an open directory that stays the caller's, from its first entry; is_open()
  // is false when it cannot be rewound.
  static DirectoryEntries through(int held_fd);

  DirectoryEntries(const DirectoryEntries&) = delete;
  DirectoryEntries& operator=(const DirectoryEntries&) = delete;
  ~DirectoryEntries();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // The next name, valid until the next call and ended by a NUL there, so that its data() can go
  // to the system; nothing at the end or when reading fails.
  std::optional<std::string_view> next();

 private:
  enum class Owner : bool { kCaller, kThis };
  DirectoryEntries(int fd, Owner owner) : fd_(fd), owner_(owner) {}

  int fd_;
  Owner owner_;
  bool done_ = false;
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  // As large as the C library's own: most directories take one call.
  alignas(8) char buffer_[32768];
};

}  // namespace zeblo
