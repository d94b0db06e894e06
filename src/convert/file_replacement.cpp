#include "convert/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "convert/access_list.h"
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

int take_access(const std::string& path, const struct stat& st, OldFile& old) {
  old = {PathHolds::kFile, true, st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 0777), {}};
  return read_acl(path, kAccessAclName, old.acl);
}

// Returns 0 when path may be replaced, else why not; found is what stands there instead of a
// regular file. Root may write any file, so the write bits are checked here: a read-only file is
// refused whoever runs the program.
int check_replaceable(const std::string& path, OldFile& old, FileKind& found) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode)) {
    old.holds = PathHolds::kFile;
    return 0;
  }
  found = kind_of(st.st_mode);
  if (found == FileKind::kDirectory) return EISDIR;
  if (found != FileKind::kRegular) return EEXIST;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return take_access(path, st, old);
}

// The owner, mode and list of another file, for a copy of it under a new name.
int take_access_of(const std::string& model, OldFile& old) {
  struct stat st {};
  if (::stat(model.c_str(), &st) != 0) return errno;
  PathHolds holds = old.holds;
  int error = take_access(model, st, old);
  old.holds = holds;
  return error;
}

// What the new file is to let in: the old file's access, or for a name that is new the access
// any new file gets in that directory, from its default list or else the umask, as a file made
// by touch or cp gets it.
struct Access {
  mode_t mode = 0;
  std::string acl;              // the list to give the file; empty for none
  bool drop_inherited = false;  // the directory's default list gave it one it must not keep
};

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// Returns 0 or the system's error number from reading the directory's default list.
int final_access(const std::string& path, const OldFile& old, Access& access) {
  std::string default_acl;
  if (int error = read_acl(directory_of(path), kDefaultAclName, default_acl); error != 0) {
    return error;
  }
  constexpr mode_t kNewFileMode = 0666;
  if (old.present) {
    access = {old.mode, old.acl, old.acl.empty() && !default_acl.empty()};
  } else if (!default_acl.empty()) {
    std::string acl = acl_for_new_file(default_acl, kNewFileMode);
    access = {mode_of_acl(acl), acl, false};
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    access = {kNewFileMode & ~mask, {}, false};
  }
  return 0;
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

// Gives the complete file its final owner and mode. Only root may give a file away, so another
// user keeps at least the old group where they belong to it, and otherwise owns the new file.
// What the new file got is asked of the file itself: a set-group-ID directory gives its own group.
int set_owner_and_mode(int fd, const OldFile& old, const Access& access) {
  struct stat made {};
  if (::fstat(fd, &made) != 0) return errno;
  if (old.present && (old.owner != made.st_uid || old.group != made.st_gid)) {
    if (::fchown(fd, old.owner, old.group) != 0) {
      if (!may_not(errno)) return errno;
      if (::fchown(fd, static_cast<uid_t>(-1), old.group) != 0 && !may_not(errno)) return errno;
    }
  }
  if (access.drop_inherited && ::fremovexattr(fd, kAccessAclName) != 0 && errno != ENODATA) {
    return errno;
  }
  // A file made with its mode has it already, unless the umask or a default ACL took bits. A
  // change of owner leaves the permission bits as they are.
  if ((made.st_mode & 07777) == access.mode && !access.drop_inherited) return 0;
  if (::fchmod(fd, access.mode) == 0 || cannot_hold(errno)) return 0;
  return errno;
}

// Everything of the new file but its name: the bytes, the owner and mode, the access control
// list, all flushed.
WriteResult write_temp_file(TempFile& temp, const OldFile& old, const Access& access,
                            std::span<const std::uint8_t> bytes) {
  if (int error = temp.open(access.mode); error != 0) return refused_or_failed(error, 0);
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t written = ::write(temp.fd(), bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return failure(errno, done);
    if (written == 0) return failure(ENOSPC, done);
    done += static_cast<std::size_t>(written);
  }

  // The file is whole: only now does it get its owner, and its mode where it lacks it; what
  // fails from here on fails at its end.
  if (int error = set_owner_and_mode(temp.fd(), old, access); error != 0) {
    return failure(error, bytes.size());
  }
  // Without its list the new file would let in whoever the list kept out, and the other way
  // round: it is not put in place at all.
  if (!access.acl.empty() &&
      ::fsetxattr(temp.fd(), kAccessAclName, access.acl.data(), access.acl.size(), 0) != 0) {
    return {WriteStatus::kCannotCreate, errno, 0};
  }
  if (::fsync(temp.fd()) != 0) return failure(errno, bytes.size());
  return {WriteStatus::kWritten};
}

}  // namespace

int runtime_error_number(int error) {
  return (error == ENOSPC || error == EDQUOT || error == EFBIG) ? kDiskFull : error;
}

WriteResult replace_file(const std::string& path, std::span<const std::uint8_t> bytes,
                         const std::string& access_of) {
  OldFile old;
  FileKind found = FileKind::kRegular;
  if (int error = check_replaceable(path, old, found); error != 0) {
    WriteResult result = refused_or_failed(error, 0);
    result.found = found;
    return result;
  }
  if (!access_of.empty()) {
    if (int error = take_access_of(access_of, old); error != 0) return refused_or_failed(error, 0);
  }
  Access access;
  if (int error = final_access(path, old, access); error != 0) return refused_or_failed(error, 0);
  // An unnamed file that cannot be linked into place is written again, through a named one.
  for (;;) {
    TempFile temp(path, old.holds);
    if (WriteResult result = write_temp_file(temp, old, access, bytes);
        result.status != WriteStatus::kWritten) {
      return result;
    }
    int error = temp.commit();
    if (error == 0) return {WriteStatus::kWritten};
    if (!temp.unnamed_file_unlinkable()) return refused_or_failed(error, bytes.size());
  }
}

}  // namespace zeblo
