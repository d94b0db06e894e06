#include "convert/directory_flags.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeblo {

bool names_stay_fixed(const std::string& dir) {
  constexpr unsigned kFixed = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  struct statx st {};
  if (::statx(AT_FDCWD, dir.c_str(), AT_SYMLINK_NOFOLLOW, 0, &st) == 0 &&
      (st.stx_attributes_mask & kFixed) == kFixed) {
    return (st.stx_attributes & kFixed) != 0;
  }
  // A file system or kernel that does not tell through statx may still through the directory.
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool fixed =
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  ::close(fd);
  return fixed;
}

}  // namespace zeblo
