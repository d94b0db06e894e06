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
#include "convert/access_list.h"
#include "convert/directory_flags.h"
#include "convert/month_journal.h"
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

// The temporary files of every file a run writes: the directory files, and the journal and
// the copies set aside of a run that carries last month over.
std::optional<pid_t> maker_of(std::string_view name) {
  if (std::optional<pid_t> pid = temp_file_maker(name, kJournalName)) return pid;
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    if (std::optional<pid_t> pid = temp_file_maker(name, fon_file_name(batch))) return pid;
    if (std::optional<pid_t> pid = temp_file_maker(name, set_aside_name(batch))) return pid;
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
// A lock file that another run has just made keeps its maker's umask for a moment where it
// could not be made whole before it got its name; this many retries outlast that.
constexpr int kMaxDenied = 200;
// A process may hold a lock and still be missing from one reading of /proc/locks, which is
// read in pieces while others take and drop locks.
constexpr std::chrono::milliseconds kHolderPatience{1000};

// Whether the directory's access control list lets someone write it unread.
bool acl_makes_drop_box() {
  std::string acl;
  return read_acl(".", kAccessAclName, acl) == 0 && acl_lets_write_unread(acl);
}

// Makes the lock file, open to all so that every user's run can open it to lock it. It gets
// its name complete with its mode where the file system allows: otherwise the maker's umask
// keeps other runs out for a moment. Returns the open file, or -1 with errno (EEXIST: there is
// one already).
int make_lock_file() {
  int fd = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kSharedMode);
  if (fd >= 0) {
    std::string proc_name = "/proc/self/fd/" + std::to_string(fd);
    if (::fchmod(fd, kSharedMode) == 0 &&
        ::linkat(AT_FDCWD, proc_name.c_str(), AT_FDCWD, kDropBoxLockName, AT_SYMLINK_FOLLOW) == 0) {
      return fd;
    }
    int error = errno;
    ::close(fd);
    if (error == EEXIST) {
      errno = error;
      return -1;
    }
  }
  fd = ::open(kDropBoxLockName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kSharedMode);
  if (fd >= 0) ::fchmod(fd, kSharedMode);
  return fd;
}

// Opens what stands at the lock file's name, made where nothing does: without following a link
// or waiting for a FIFO's other end. Returns the open file, or -1 with errno.
int open_lock_file(bool& made) {
  int fd = make_lock_file();
  made = fd >= 0;
  if (fd < 0 && errno == EEXIST) {
    fd = ::open(kDropBoxLockName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  return fd;
}

// What stands at the lock file's name; a regular file where it cannot be told.
FileKind kind_at_lock_name() {
  struct stat st {};
  return ::lstat(kDropBoxLockName, &st) == 0 ? kind_of(st.st_mode) : FileKind::kRegular;
}

}  // namespace

DirectoryLock::DirectoryLock() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  struct stat st {};
  drop_box_ = fd_ < 0 ? errno == EACCES
                      : ::fstat(fd_, &st) == 0 &&
                            (some_may_write_unread(st.st_mode) || acl_makes_drop_box());
  // Nothing is made where it could never be removed: every file will be refused there too.
  if (drop_box_ && names_stay_fixed(".")) drop_box_ = false;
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

LockState DirectoryLock::refuse(std::string name, int error, FileKind found) {
  problem_ = {std::move(name), error, found};
  return LockState::kRefused;
}

LockState DirectoryLock::take(int how) {
  if (!directory_done_) {
    if (::flock(fd_, how) != 0) {
      if (errno == EWOULDBLOCK || errno == EINTR) return LockState::kBusy;
      return refuse(".", errno);
    }
    held_ = true;
    directory_done_ = true;
  }
  if (!drop_box_done_) {
    LockState taken = take_drop_box_lock(how);
    if (taken != LockState::kHeld) return taken;
    drop_box_done_ = true;
  }
  return LockState::kHeld;
}

LockState DirectoryLock::take_drop_box_lock(int how) {
  for (int denied = 0;;) {
    bool made = false;
    int fd = open_lock_file(made);
    if (fd < 0) {
      int error = errno;
      if (FileKind found = kind_at_lock_name(); found != FileKind::kRegular) {
        return refuse(kDropBoxLockName, error, found);
      }
      // EACCES: made a moment ago under its maker's umask; ENOENT: removed by its last holder.
      if ((error != EACCES && error != ENOENT) || ++denied >= kMaxDenied) {
        return refuse(kDropBoxLockName, error);
      }
      std::this_thread::sleep_for(kRetryEvery);
      continue;
    }
    if (std::optional<LockState> state = hold_lock_file(fd, how, made)) return *state;
    if (++denied >= kMaxDenied) return refuse(kDropBoxLockName, ESTALE);
  }
}

std::optional<LockState> DirectoryLock::hold_lock_file(int fd, int how, bool made) {
  struct stat held {};
  if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
    int error = errno;
    ::close(fd);
    return refuse(kDropBoxLockName, error, kind_of(held.st_mode));
  }
  if (::flock(fd, how) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK || error == EINTR) return LockState::kBusy;
    // Nothing of a run that writes nothing stays behind.
    if (made) ::unlink(kDropBoxLockName);
    return refuse(kDropBoxLockName, error);
  }
  // The file may have been removed or replaced while this run waited for it.
  struct stat named {};
  if (::lstat(kDropBoxLockName, &named) == 0 && same_file(held, named)) {
    drop_box_fd_ = fd;
    return LockState::kHeld;
  }
  ::close(fd);
  return std::nullopt;
}

LockState DirectoryLock::try_lock_for(std::chrono::milliseconds patience) {
  // The clock is read only once there is a wait: nearly every run gets the lock at once.
  std::optional<std::chrono::steady_clock::time_point> give_up;
  LockState state;
  while ((state = take(LOCK_EX | LOCK_NB)) == LockState::kBusy) {
    auto now = std::chrono::steady_clock::now();
    if (!give_up) {
      give_up = now + patience;
    } else if (now >= *give_up) {
      return state;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  return state;
}

LockState DirectoryLock::lock() {
  LockState state;
  while ((state = take(LOCK_EX)) == LockState::kBusy) {
  }
  return state;
}

std::optional<LockHolder> DirectoryLock::holder() const {
  auto give_up = std::chrono::steady_clock::now() + kHolderPatience;
  for (;;) {
    if (std::optional<LockHolder> found = holder_now()) return found;
    if (std::chrono::steady_clock::now() >= give_up) return std::nullopt;
    std::this_thread::sleep_for(kRetryEvery);
  }
}

std::optional<LockHolder> DirectoryLock::holder_now() const {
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
