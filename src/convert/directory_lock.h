#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "convert/file_kind.h"

namespace zeblo {

// The process that holds a directory, as the kernel tells it.
struct LockHolder {
  pid_t pid = 0;
  std::string command;  // its name, or empty where it cannot be read
};

// The hidden file that stands for a directory that some may write but not read (a drop box,
// mode 0333 or 0733): only an open directory can be locked or flushed, and they cannot open
// it. It is there only while a run holds it.
inline constexpr const char* kDropBoxLockName = ".KORVANE.LCK";

enum class LockState {
  kHeld,
  kBusy,     // another run holds the directory
  kRefused,  // the runs here cannot take turns: problem() says what stands in the way
};

// What keeps a run from taking turns: the lock file or the directory itself ("."), the
// system's reason, and what stands at the name where it is no regular file.
struct LockProblem {
  std::string name;
  int error = 0;
  FileKind found = FileKind::kRegular;
};

// The current directory, held by one run for its whole write phase: runs that share a
// directory write their files one after the other, so the files there always come from one
// run. The lock is the kernel's (flock), so it goes with the process however that ends.
//
// In a directory that some may write but not read (by its permission bits or its access
// control list), every run also holds kDropBoxLockName, in the same order, and a run that
// cannot read the directory holds that alone. Such a run cannot list the directory for what
// killed runs left, and flushes its whole file system instead of the directory. The lock file is
// trusted only as a regular file; whatever else stands at its name, or a lock the system will not
// give for a reason other than another run, refuses the run. An append-only or immutable
// directory gets no lock file, which could never be removed again.
class DirectoryLock {
 public:
  DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  // Takes the directory if it is free within patience; kBusy while another run still holds
  // it.
  LockState try_lock_for(std::chrono::milliseconds patience);
  // Who holds the directory now, where /proc/locks says; asked while this run waits.
  std::optional<LockHolder> holder() const;
  // Waits for the directory as long as it takes: kHeld or kRefused.
  LockState lock();
  // With kRefused: why.
  const LockProblem& problem() const { return problem_; }

  // Removes what killed runs left behind: the temporary files of directory files whose makers
  // no longer run. Called while held, before this run makes any of its own.
  void remove_stale_temp_files() const;

  // Makes the names of the files put in place durable. Returns 0 or the system's error number.
  int sync() const;

 private:
  // One try at what is not held yet, in order; what is taken stays taken.
  LockState take(int how);
  LockState take_drop_box_lock(int how);
  // Locks the open lock file; nothing when it no longer has the name, to be tried again.
  std::optional<LockState> hold_lock_file(int fd, int how, bool made);
  LockState refuse(std::string name, int error, FileKind found = FileKind::kRegular);
  std::optional<LockHolder> holder_now() const;

  int fd_ = -1;
  bool held_ = false;
  bool directory_done_ = false;  // held, or not to be had
  bool drop_box_ = false;        // some may write the directory but not read it
  int drop_box_fd_ = -1;
  bool drop_box_done_ = false;  // held, or not to be had
  LockProblem problem_;
};

}  // namespace zeblo
