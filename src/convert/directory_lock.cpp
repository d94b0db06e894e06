#include "convert/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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

}  // namespace

DirectoryLock::DirectoryLock() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool DirectoryLock::try_lock_for(std::chrono::milliseconds patience) {
  if (fd_ < 0) return true;
  // The clock is read only once there is a wait: nearly every run gets the lock at once.
  std::optional<std::chrono::steady_clock::time_point> give_up;
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks lets every run write as before.
    if (errno != EWOULDBLOCK && errno != EINTR) return true;
    auto now = std::chrono::steady_clock::now();
    if (!give_up) {
      give_up = now + patience;
    } else if (now >= *give_up) {
      return false;
    }
    std::this_thread::sleep_for(kRetryEvery);
  }
  held_ = true;
  return true;
}

std::optional<LockHolder> DirectoryLock::holder() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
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

void DirectoryLock::lock() {
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) return;
  }
  held_ = true;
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
  if (fd_ < 0) return 0;
  if (::fsync(fd_) == 0) return 0;
  // EINVAL: the file system keeps no directory to flush; its names are as durable as they get.
  return errno == EINVAL ? 0 : errno;
}

}  // namespace zeblo
