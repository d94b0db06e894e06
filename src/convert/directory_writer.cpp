#include "convert/directory_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "convert/phone_directory.h"
#include "convert/temp_file.h"

namespace zeblo {

namespace {

// What stops this one file but not the run: the system does not allow the file here, for its
// permissions, the file's flags (immutable, append-only), a sticky directory or a read-only
// file system, or the name is taken by something that is no directory file.
bool is_refusal(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
    case ENOTDIR:
    case ENOENT:
    case ELOOP:
    case ENAMETOOLONG:
    case EEXIST:
    case EBUSY:
      return true;
    default:
      return false;
  }
}

WriteResult failure(int error, std::size_t offset) {
  return {WriteStatus::kFailed, runtime_error_number(error), static_cast<std::uint32_t>(offset)};
}

WriteResult refused_or_failed(int error, std::size_t offset) {
  if (is_refusal(error)) return {WriteStatus::kCannotCreate, error, 0};
  return failure(error, offset);
}

// The file a new one replaces: its owner and permission bits pass on to the new one.
struct OldFile {
  bool present = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
};

// Returns 0 when path may be replaced, else why not. Root may write any file, so the write bits
// are checked here: a read-only file is refused whoever runs the program.
int check_replaceable(const std::string& path, OldFile& old) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode)) return 0;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EEXIST;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  old = {true, st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 0777)};
  return 0;
}

bool may_not(int error) {
  // EINVAL: the owner has no number in this process's user namespace.
  return error == EPERM || error == EINVAL;
}

// The new file's permission bits: the old file's, or what a new file gets under the umask.
mode_t final_mode(const OldFile& old) {
  if (old.present) return old.mode;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Gives the complete file its final owner and mode. Only root may give a file away, so another
// user keeps at least the old group where they belong to it, and otherwise owns the new file.
// What the new file got is asked of the file itself: a set-group-ID directory gives its own group.
int set_owner_and_mode(int fd, const OldFile& old, mode_t mode) {
  struct stat made {};
  if (::fstat(fd, &made) != 0) return errno;
  if (old.present && (old.owner != made.st_uid || old.group != made.st_gid)) {
    if (::fchown(fd, old.owner, old.group) != 0) {
      if (!may_not(errno)) return errno;
      if (::fchown(fd, static_cast<uid_t>(-1), old.group) != 0 && !may_not(errno)) return errno;
    }
  }
  // A file made with its mode has it already, unless the umask or a default ACL took bits. A
  // change of owner leaves the permission bits as they are.
  if ((made.st_mode & 07777) == mode) return 0;
  return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

}  // namespace

int runtime_error_number(int error) {
  return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? kDiskFull : error;
}

WriteResult write_directory_file(const std::string& path) {
  OldFile old;
  if (int error = check_replaceable(path, old); error != 0) return refused_or_failed(error, 0);
  const mode_t mode = final_mode(old);
  TempFile temp(path, old.present ? PathHolds::kFile : PathHolds::kNothing);
  if (int error = temp.open(mode); error != 0) return refused_or_failed(error, 0);

  // The whole file in one write: a call per record would cost more than the rest of a run.
  std::array<std::uint8_t, kDirectoryFileSize> bytes;
  for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
    encode_record(QDIR[slot], std::span(bytes).subspan(slot * kRecordSize).first<kRecordSize>());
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

  // The file is whole: only now does it get its owner, and its mode where it lacks it; what
  // fails from here on fails at its last record.
  if (int error = set_owner_and_mode(temp.fd(), old, mode); error != 0) {
    return failure(error, kLastRecordOffset);
  }
  if (::fsync(temp.fd()) != 0) return failure(errno, kLastRecordOffset);
  if (int error = temp.commit(); error != 0) return refused_or_failed(error, kLastRecordOffset);
  return {WriteStatus::kWritten};
}

WriteResult WRITE_QFONFILE(std::uint8_t batch) {
  return write_directory_file(fon_file_name(batch));
}

}  // namespace zeblo
