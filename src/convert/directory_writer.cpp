#include "convert/directory_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "convert/phone_directory.h"

namespace zeblo {

namespace {

// An open temporary file that disappears unless it was committed under its final name.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }

  // Opens an unnamed file in dir where the file system allows it (it never shows in the
  // directory, even if the process is killed), else a hidden named one.
  bool open(const std::string& dir, const std::string& base) {
    // Naming an unnamed file later goes through /proc, so it must be there.
    if (::access("/proc/self/fd", X_OK) == 0) {
      fd_ = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd_ >= 0) return true;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    std::string pattern = dir + "/." + base + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return false;
    name_ = pattern;
    // mkostemp gives 0600; a directory file is as readable as any the user creates.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return ::fchmod(fd_, 0666 & ~mask) == 0;
  }

  int fd() const { return fd_; }

  // Puts the file in place of path. Returns 0 or an error number.
  int commit(const std::string& dir, const std::string& base, const std::string& path) {
    if (name_.empty()) {
      // With no file of that name yet, the unnamed file takes it at once and no temporary
      // name ever shows. Otherwise it gets a hidden name first, since a link cannot replace.
      std::string proc = "/proc/self/fd/" + std::to_string(fd_);
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return close_fd();
      if (errno != EEXIST) return errno;
      const std::string stem = dir + "/." + base + "." + std::to_string(::getpid()) + ".";
      for (unsigned attempt = 0; name_.empty(); ++attempt) {
        std::string name = stem + std::to_string(attempt);
        if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          name_ = name;
        } else if (errno != EEXIST || attempt > 100) {
          return errno;
        }
      }
    }
    if (::rename(name_.c_str(), path.c_str()) != 0) return errno;
    name_.clear();
    return close_fd();
  }

 private:
  int close_fd() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

  int fd_ = -1;
  std::string name_;
};

int reported_error(int error) {
  return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? kDiskFull : error;
}

WriteResult failure(int error, std::size_t offset) {
  return {WriteStatus::kFailed, reported_error(error), static_cast<std::uint32_t>(offset)};
}

// Refuses what the program must not replace: a read-only file (root could write it, so the
// write bits are checked here) or anything that is neither a regular file nor a link.
bool may_replace(const std::string& path, mode_t& old_mode, bool& had_file) {
  struct stat st {};
  had_file = false;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISLNK(st.st_mode)) return true;
  if (!S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  old_mode = st.st_mode & 07777;
  had_file = true;
  return true;
}

}  // namespace

WriteResult write_directory_file(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

  mode_t old_mode = 0;
  bool had_file = false;
  if (!may_replace(path, old_mode, had_file)) return {WriteStatus::kCannotCreate};
  TempFile temp;
  if (!temp.open(dir, base)) return {WriteStatus::kCannotCreate};
  // The new file takes over the permissions of the one it replaces.
  if (had_file && ::fchmod(temp.fd(), old_mode) != 0) return failure(errno, 0);

  // The whole file in one write: a call per record would cost more than the rest of a run.
  std::array<std::uint8_t, kDirectoryFileSize> bytes;
  for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
    RecordBytes record = encode_record(QDIR[slot]);
    std::copy(record.begin(), record.end(), bytes.begin() + slot * kRecordSize);
  }
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t written = ::write(temp.fd(), bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A failure is reported at the first record that is not whole on the disk.
    std::size_t offset = done - done % kRecordSize;
    if (written < 0) return failure(errno, offset);
    if (written == 0) return failure(ENOSPC, offset);
    done += static_cast<std::size_t>(written);
  }
  if (::fsync(temp.fd()) != 0) return failure(errno, kDirectoryFileSize);
  if (int error = temp.commit(dir, base, path); error != 0) {
    return failure(error, kDirectoryFileSize);
  }
  return {WriteStatus::kWritten};
}

WriteResult WRITE_QFONFILE(std::uint8_t batch) {
  return write_directory_file(fon_file_name(batch));
}

}  // namespace zeblo
