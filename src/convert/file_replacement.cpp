#include "convert/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "convert/temp_file.h"

namespace zeblo {

namespace {

// What stops this one file but not the run: the system does not allow the file here, for its
// permissions, the file's flags (immutable, append-only), a sticky directory or a read-only
// file system, or the name is taken by something that is no regular file.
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

// Where the kernel keeps a file's access control list, in its own format: copied whole, the list
// means on the new file exactly what it meant on the old one.
constexpr const char* kAccessAclName = "system.posix_acl_access";

// The file a new one replaces: its owner, permission bits and access control list pass on to
// the new one.
struct OldFile {
  PathHolds holds = PathHolds::kNothing;  // a link is replaced too, but passes on nothing
  bool present = false;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  std::string acl;  // empty where the permission bits say it all
};

// EOPNOTSUPP is ENOTSUP on Linux.
bool has_no_acl(int error) {
  return error == ENODATA || error == EOPNOTSUPP;
}

// Reads path's access control list into acl. Returns 0 or the system's error number.
int read_acl(const std::string& path, std::string& acl) {
  for (;;) {
    ssize_t size = ::lgetxattr(path.c_str(), kAccessAclName, nullptr, 0);
    if (size < 0) return has_no_acl(errno) ? 0 : errno;
    acl.resize(static_cast<std::size_t>(size));
    size = ::lgetxattr(path.c_str(), kAccessAclName, acl.data(), acl.size());
    if (size >= 0) {
      acl.resize(static_cast<std::size_t>(size));
      return 0;
    }
    // ERANGE: the list grew between the two calls.
    if (errno != ERANGE) {
      acl.clear();
      return has_no_acl(errno) ? 0 : errno;
    }
  }
}

// Returns 0 when path may be replaced, else why not. Root may write any file, so the write bits
// are checked here: a read-only file is refused whoever runs the program.
int check_replaceable(const std::string& path, OldFile& old) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode)) {
    old.holds = PathHolds::kFile;
    return 0;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EEXIST;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  old = {PathHolds::kFile, true, st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 0777), {}};
  return read_acl(path, old.acl);
}

// A file system that cannot hold an owner or a mode (FAT, say) refuses to set them, or has no
// such call at all (ENOSYS through FUSE); the new file keeps what it gives every file.
bool cannot_hold(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

bool may_not(int error) {
  // EINVAL: the owner has no number in this process's user namespace.
  return cannot_hold(error) || error == EINVAL;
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
  if (::fchmod(fd, mode) == 0 || cannot_hold(errno)) return 0;
  return errno;
}

// Everything of the new file but its name: the records, the owner and mode, the old file's
// access control list, all flushed.
WriteResult write_temp_file(TempFile& temp, const OldFile& old, mode_t mode,
                            std::span<const std::uint8_t> bytes) {
  if (int error = temp.open(mode); error != 0) return refused_or_failed(error, 0);
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t written = ::write(temp.fd(), bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return failure(errno, done);
    if (written == 0) return failure(ENOSPC, done);
    done += static_cast<std::size_t>(written);
  }

  // The file is whole: only now does it get its owner, and its mode where it lacks it; what
  // fails from here on fails at its end.
  if (int error = set_owner_and_mode(temp.fd(), old, mode); error != 0) {
    return failure(error, bytes.size());
  }
  // Without its list the new file would let in whoever the list kept out, and the other way
  // round: it is not put in place at all.
  if (!old.acl.empty() &&
      ::fsetxattr(temp.fd(), kAccessAclName, old.acl.data(), old.acl.size(), 0) != 0) {
    return {WriteStatus::kCannotCreate, errno, 0};
  }
  if (::fsync(temp.fd()) != 0) return failure(errno, bytes.size());
  return {WriteStatus::kWritten};
}

}  // namespace

int runtime_error_number(int error) {
  return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? kDiskFull : error;
}

WriteResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes) {
  OldFile old;
  if (int error = check_replaceable(path, old); error != 0) return refused_or_failed(error, 0);
  const mode_t mode = final_mode(old);
  // An unnamed file that cannot be linked into place is written again, through a named one.
  for (;;) {
    TempFile temp(path, old.holds);
    if (WriteResult result = write_temp_file(temp, old, mode, bytes);
        result.status != WriteStatus::kWritten) {
      return result;
    }
    int error = temp.commit();
    if (error == 0) return {WriteStatus::kWritten};
    if (!temp.unnamed_file_unlinkable()) return refused_or_failed(error, bytes.size());
  }
}

}  // namespace zeblo
