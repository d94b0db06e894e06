#include "convert/temp_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "convert/directory_flags.h"

namespace zeblo {

namespace {

TempFileKind temp_file_kind = TempFileKind::kUnnamedWherePossible;
// Set once an unnamed file could not be linked into place: the rest of the run's files go
// through named ones from the start.
bool unnamed_files_unlinkable = false;

// Random names taken so many times in a row mean something is wrong with the directory. An
// unnamed file is linked under such a name: glibc makes names only for files it creates.
constexpr unsigned kMaxAttempts = 100;

// What mkostemp replaces with six letters and digits, the ones of kSuffixAlphabet.
constexpr std::string_view kRandomEnd = "XXXXXX";
static_assert(kRandomEnd.size() == kTempSuffixLength);

constexpr std::string_view kSuffixAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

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

// Bits nobody can guess ahead of the run: the kernel's, or where it has none to give, the
// clock's mixed with a count (splitmix64), which still differs from call to call.
std::uint64_t random_bits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) {
    return bits;
  }
  static std::uint64_t count = 0;
  bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) +
         (++count * 0x9E3779B97F4A7C15ULL);
  bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBULL;
  return bits ^ (bits >> 31);
}

std::string random_suffix() {
  std::uint64_t bits = random_bits();
  std::string suffix(kTempSuffixLength, ' ');
  for (char& c : suffix) {
    c = kSuffixAlphabet[static_cast<std::size_t>(bits % kSuffixAlphabet.size())];
    bits /= kSuffixAlphabet.size();
  }
  return suffix;
}

// Naming an unnamed file later goes through /proc, so it must be there; asked once a run.
bool proc_fd_reachable() {
  static const bool reachable = ::access("/proc/self/fd", X_OK) == 0;
  return reachable;
}

}  // namespace

void set_temp_file_kind(TempFileKind kind) {
  temp_file_kind = kind;
  unnamed_files_unlinkable = false;
}

std::string temp_file_name(std::string_view base, pid_t pid, std::string_view suffix) {
  std::string name = ".";
  name += base;
  name += '.';
  name += std::to_string(pid);
  name += '.';
  name += suffix;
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
  bool random_end = name.size() == kTempSuffixLength &&
                    name.find_first_not_of(kSuffixAlphabet) == std::string_view::npos;
  // Earlier versions ended the name in the attempt's number; what their killed runs left is
  // cleaned up too.
  std::string_view counted = name;
  std::optional<unsigned long> attempt = take_number(counted, kMaxAttempts);
  bool counted_end = attempt && counted.empty();
  if (!random_end && !counted_end) return {};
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
  // EPERM, as the rename would answer.
  if (names_stay_fixed(dir_)) return EPERM;
  if (temp_file_kind == TempFileKind::kUnnamedWherePossible && !unnamed_files_unlinkable &&
      proc_fd_reachable()) {
    fd_ = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  }
  return open_named();
}

int TempFile::open_named() {
  // glibc fills in the random end and takes another where the name is taken.
  std::string name = dir_ + "/" + temp_file_name(base_, ::getpid(), kRandomEnd);
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return errno;
  name_ = name;
  return 0;
}

int TempFile::link_named(const std::string& proc_name) {
  for (unsigned attempt = 0; attempt < kMaxAttempts; ++attempt) {
    std::string name = dir_ + "/" + temp_file_name(base_, ::getpid(), random_suffix());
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
    int error = 0;
    if (holds_ == PathHolds::kNothing) {
      if (::linkat(AT_FDCWD, proc_name.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return close_fd();
      error = errno;
    }
    if (error == 0 || error == EEXIST) error = link_named(proc_name);
    if (error != 0) {
      unlinkable_ = true;
      unnamed_files_unlinkable = true;
      return error;
    }
  }
  return rename_into_place();
}

int TempFile::rename_into_place() {
  // Where nothing was there to replace, nothing that appeared since is replaced either.
  // EINVAL, ENOSYS: a file system or kernel without that kind of rename.
  bool replaces = holds_ == PathHolds::kFile;
  if (!replaces &&
      ::renameat2(AT_FDCWD, name_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return errno;
    replaces = true;
  }
  if (replaces && ::rename(name_.c_str(), path_.c_str()) != 0) return errno;
  name_.clear();
  return close_fd();
}

int TempFile::close_fd() {
  int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace zeblo
