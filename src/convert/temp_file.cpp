#include "convert/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>

namespace zeblo {

namespace {

TempFileKind temp_file_kind = TempFileKind::kUnnamedWherePossible;

// Names taken by files of this process's own that are still there; past these, something is
// wrong with the directory.
constexpr unsigned kMaxAttempts = 100;

constexpr mode_t kPrivateMode = 0600;

// A decimal number without leading zeros at the start of text, no larger than limit; the
// characters it took are removed from text.
std::optional<unsigned long> take_number(std::string_view& text, unsigned long limit) {
  unsigned long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  auto length = static_cast<std::size_t>(end - text.data());
  if (error != std::errc{} || value > limit || (length > 1 && text.front() == '0')) return {};
  text.remove_prefix(length);
  return value;
}

// Naming an unnamed file later goes through /proc, so it must be there; asked once a run.
bool proc_fd_reachable() {
  static const bool reachable = ::access("/proc/self/fd", X_OK) == 0;
  return reachable;
}

}  // namespace

void set_temp_file_kind(TempFileKind kind) {
  temp_file_kind = kind;
}

std::string temp_file_name(std::string_view base, pid_t pid, unsigned attempt) {
  std::string name = ".";
  name += base;
  name += '.';
  name += std::to_string(pid);
  name += '.';
  name += std::to_string(attempt);
  return name;
}

std::optional<pid_t> temp_file_maker(std::string_view name, std::string_view base) {
  if (!name.starts_with('.')) return {};
  name.remove_prefix(1);
  if (!name.starts_with(base)) return {};
  name.remove_prefix(base.size());
  if (!name.starts_with('.')) return {};
  name.remove_prefix(1);
  std::optional<unsigned long> pid = take_number(name, INT_MAX);
  if (!pid || *pid == 0 || !name.starts_with('.')) return {};
  name.remove_prefix(1);
  std::optional<unsigned long> attempt = take_number(name, kMaxAttempts);
  if (!attempt || !name.empty()) return {};
  return static_cast<pid_t>(*pid);
}

TempFile::TempFile(const std::string& path, PathHolds holds) : path_(path), holds_(holds) {
  std::size_t slash = path.rfind('/');
  dir_ = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  base_ = slash == std::string::npos ? path : path.substr(slash + 1);
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!name_.empty()) ::unlink(name_.c_str());
}

int TempFile::open(mode_t mode) {
  if (temp_file_kind == TempFileKind::kUnnamedWherePossible && proc_fd_reachable()) {
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  return open_named();
}

int TempFile::open_named() {
  for (unsigned attempt = 0; attempt <= kMaxAttempts; ++attempt) {
    std::string name = dir_ + "/" + temp_file_name(base_, ::getpid(), attempt);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
    if (fd_ >= 0) {
      name_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int TempFile::link_named(const std::string& proc_name) {
  for (unsigned attempt = 0; attempt <= kMaxAttempts; ++attempt) {
    std::string name = dir_ + "/" + temp_file_name(base_, ::getpid(), attempt);
    if (::linkat(AT_FDCWD, proc_name.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      name_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int TempFile::commit() {
  if (name_.empty()) {
    // With no file of that name yet, the unnamed file takes it at once and no temporary name
    // ever shows. Otherwise it gets a hidden name first, since a link cannot replace.
    std::string proc_name = "/proc/self/fd/" + std::to_string(fd_);
    if (holds_ == PathHolds::kNothing) {
      if (::linkat(AT_FDCWD, proc_name.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return close_fd();
      if (errno != EEXIST) return errno;
    }
    if (int error = link_named(proc_name); error != 0) return error;
  }
  if (::rename(name_.c_str(), path_.c_str()) != 0) return errno;
  name_.clear();
  return close_fd();
}

int TempFile::close_fd() {
  int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace zeblo
