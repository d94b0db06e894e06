#include "toolkit/directory_listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/directory_entries.h"

namespace zeblo {

namespace {

// More entries than the directory can hold, so that the list is sized once and never copied
// as it grows: on ext4 every entry takes at least 12 bytes of the directory's size, on tmpfs
// 20. The capacity beyond what is filled is never touched, so it costs no memory. Where a file
// system reports a smaller size, the list grows as lists do.
std::size_t entry_bound(int dir_fd) {
  constexpr std::size_t kSmallestEntry = 12;
  constexpr std::size_t kMostEntries = std::size_t{1} << 22;
  struct stat st {};
  if (::fstat(dir_fd, &st) != 0 || st.st_size <= 0) return 0;
  return std::min(static_cast<std::size_t>(st.st_size) / kSmallestEntry, kMostEntries);
}

}  // namespace

DirectorySource* active_directory = nullptr;

DirectorySource& directory_source() {
  if (active_directory != nullptr) return *active_directory;
  // Made on first use, so that a run that never opens the set-up screen never runs any of it.
  static CurrentDirectory current;
  return current;
}

std::optional<std::string> CurrentDirectory::current_path() {
  std::string path(256, '\0');
  while (::getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

bool CurrentDirectory::read_files(const std::function<bool(std::string_view)>& wanted,
                                  std::vector<DirectoryEntry>& files) {
  // Closed however the loop ends: running out of memory for the list throws.
  DirectoryEntries dir = DirectoryEntries::open(".");
  if (!dir.is_open()) return false;
  files.reserve(entry_bound(dir.fd()));
  while (std::optional<std::string_view> name = dir.next()) {
    if (!wanted(*name)) continue;
    struct stat st {};
    // A link counts as what it points to; a dangling one is no file.
    if (::stat(name->data(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    DirectoryEntry& file = files.emplace_back();
    file.name = *name;
    file.size = static_cast<std::uint64_t>(st.st_size);
    file.modified = st.st_mtime;
    file.write_bits = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  }
  return true;
}

bool CurrentDirectory::read_only(const DirectoryEntry& file) {
  // Root may write anything, so a file without write bits counts as read-only all the same.
  return !file.write_bits || ::faccessat(AT_FDCWD, file.name.c_str(), W_OK, AT_EACCESS) != 0;
}

int CurrentDirectory::open_error(const std::string& name) {
  // Non-blocking, so that a file that turned into a FIFO meanwhile cannot hang the picker.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace zeblo
