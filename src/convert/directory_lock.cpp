#include "convert/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "base/directory_entries.h"
#include "convert/phone_directory.h"
#include "convert/temp_file.h"

namespace zeblo {

namespace {

constexpr std::chrono::milliseconds kRetryEvery{5};

// Whether a temporary file's maker is gone. This process has made none yet, so a name with its
// own number was left by an earlier process that had the same one.
bool maker_gone(pid_t pid) {
  return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
}

std::optional<pid_t> maker_of(std::string_view name) {
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    if (std::optional<pid_t> pid = temp_file_maker(name, fon_file_name(batch))) return pid;
  }
  return std::nullopt;
}

// A process's name as /proc gives it; empty once it has gone.
std::string command_of(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/comm";
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) return {};
  char name[64] = {};
  bool read = std::fgets(name, sizeof name, file) != nullptr;
  std::fclose(file);
  if (!read) return {};
  std::string command(name);
  if (!command.empty() && command.back() == '\n') command.pop_back();
  return command;
}

// Whether a class of users (owner, group, others) may add names to the directory without
// reading it.
bool some_may_write_unread(mode_t mode) {
  struct Class {
    mode_t read;
    mode_t write_and_search;
  };
  constexpr Class kClasses[] = {
      {S_IRUSR, S_IWUSR | S_IXUSR}, {S_IRGRP, S_IWGRP | S_IXGRP}, {S_IROTH, S_IWOTH | S_IXOTH}};
  return std::ranges::any_of(kClasses, [mode](const Class& c) {
    return (mode & c.write_and_search) == c.write_and_search && (mode & c.read) == 0;
  });
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

constexpr mode_t kSharedMode = 0666;
// A lock file that another run has just made keeps its maker's umask for a moment; this many
// retries outlast that, and not one left so by a killed run.
constexpr int kMaxDenied = 200;

}  // namespace

DirectoryLock::DirectoryLock() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  struct stat st {};
  drop_box_ =
      fd_ < 0 ? errno == EACCES : ::fstat(fd_, &st) == 0 && some_may_write_unread(st.st_mode);
  drop_box_done_ = !drop_box_;
  directory_done_ = fd_ < 0;
}

DirectoryLock::~DirectoryLock() {
  if (drop_box_fd_ >= 0) {
    // Removed while still held: a run waiting on this file finds it gone and makes another.
    ::unlink(kDropBoxLockName);
    ::close(drop_box_fd_);
  }
  if (fd_ >= 0) ::close(fd_);
}

DirectoryLock::Take DirectoryLock::take(int how) {
  if (!directory_done_) {
    if (::flock(fd_, how) != 0) {
      if (errno == EWOULDBLOCK || errno == EINTR) return Take::kBusy;
      // A file system without locks lets every run write as before.
    } else {
      held_ = true;
    }
    directory_done_ = true;
  }
  if (!drop_box_done_) {
    Take taken = take_drop_box_lock(how);
    if (taken == Take::kBusy) return taken;
    drop_box_done_ = true;
  }
  return Take::kTaken;
}

DirectoryLock::Take DirectoryLock::take_drop_box_lock(int how) {
  for (int denied = 0;;) {
    // Made open to all, so that every user's run can open it to lock it.
    bool made = true;
    int fd =
        ::open(kDropBoxLockName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kSharedMode);
    if (fd >= 0) {
      ::fchmod(fd, kSharedMode);
    } else if (errno == EEXIST) {
      made = false;
      fd = ::open(kDropBoxLockName, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
      if ((errno == EACCES || errno == ENOENT) && ++denied < kMaxDenied) {
        std::this_thread::sleep_for(kRetryEvery);
        continue;
      }
      return Take::kUnavailable;
    }
    if (::flock(fd, how) != 0) {
      int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK || error == EINTR) return Take::kBusy;
      return Take::kUnavailable;
    }
    // The file may have been removed or replaced while this run waited for it.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::lstat(kDropBoxLockName, &named) == 0 &&
        same_file(held, named)) {
      drop_box_fd_ = fd;
      return Take::kTaken;
    }
    ::close(fd);
    if (made) return Take::kUnavailable;
  }
}

bool DirectoryLock::try_lock_for(std::chrono::milliseconds patience) {
  // The clock is read only once there is a wait: nearly every run gets the lock at once.
  std::optional<std::chrono::steady_clock::time_point> give_up;
  while (take(LOCK_EX | LOCK_NB) == Take::kBusy) {
    auto now = std::chrono::steady_clock::now();
    if (!give_up) {
      give_up = now + patience;
    } else if (now >= *give_up) {
      return false;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  return true;
}

void DirectoryLock::lock() {
  while (take(LOCK_EX) == Take::kBusy) {
  }
}

std::optional<LockHolder> DirectoryLock::holder() const {
  // What this run waits for: the directory, or after it the drop box's lock file.
  struct stat st {};
  bool known = !held_ && fd_ >= 0 ? ::fstat(fd_, &st) == 0 : ::lstat(kDropBoxLockName, &st) == 0;
  if (!known) return std::nullopt;
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (locks == nullptr) return std::nullopt;
  // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF", the device's numbers in hex; a line
  // with "->" is a process waiting, as this one is.
  std::optional<LockHolder> found;
  char line[256];
  while (!found && std::fgets(line, sizeof line, locks) != nullptr) {
    char kind[16] = {};
    long pid = 0;
    unsigned major_number = 0;
    unsigned minor_number = 0;
    unsigned long long inode = 0;
    if (std::strstr(line, "->") != nullptr) continue;
    if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &major_number,
                    &minor_number, &inode) != 5) {
      continue;
    }
    if (std::strcmp(kind, "FLOCK") != 0 || pid <= 0 || inode != st.st_ino ||
        ::makedev(major_number, minor_number) != st.st_dev) {
      continue;
    }
    found = LockHolder{static_cast<pid_t>(pid), command_of(static_cast<pid_t>(pid))};
  }
  std::fclose(locks);
  return found;
}

void DirectoryLock::remove_stale_temp_files() const {
  // Only while held: another run's files may be on their way to their names.
  if (fd_ < 0 || !held_) return;
  // Read through the descriptor that holds the directory: it is not opened a second time.
  DirectoryEntries entries = DirectoryEntries::through(fd_);
  while (std::optional<std::string_view> name = entries.next()) {
    std::optional<pid_t> maker = maker_of(*name);
    // What cannot be removed (another user's, in a sticky directory) stays for its owner.
    if (maker && maker_gone(*maker)) ::unlinkat(fd_, name->data(), 0);
  }
}

int DirectoryLock::sync() const {
  if (fd_ < 0) {
    // The directory cannot be opened to be flushed on its own; its whole file system can be.
    if (drop_box_fd_ < 0) return 0;
    return ::syncfs(drop_box_fd_) == 0 ? 0 : errno;
  }
  if (::fsync(fd_) == 0) return 0;
  // EINVAL: the file system keeps no directory to flush; its names are as durable as they get.
  return errno == EINVAL ? 0 : errno;
}

}  // namespace zeblo
