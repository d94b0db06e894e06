#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace zeblo {

// The current directory, held by one run for its whole write phase: runs that share a
// directory write their files one after the other, so the files there always come from one
// run. The lock is the kernel's (flock), so it goes with the process however that ends.
//
// A directory that the process may write but not read cannot be opened to be held, listed or
// flushed; the run then writes its files as if it were alone, as it would have to anyway.
// The process that holds a directory, as the kernel tells it.
struct LockHolder {
  pid_t pid = 0;
  std::string command;  // its name, or empty where it cannot be read
};

class DirectoryLock {
 public:
  DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  // Takes the directory if it is free within patience; false while another run still holds
  // it.
  bool try_lock_for(std::chrono::milliseconds patience);
  // Who holds the directory now, where /proc/locks says; asked while this run waits.
  std::optional<LockHolder> holder() const;
  // Waits for the directory as long as it takes.
  void lock();

  // Removes what killed runs left behind: the temporary files of directory files whose makers
  // no longer run. Called while held, before this run makes any of its own.
  void remove_stale_temp_files() const;

  // Makes the names of the files put in place durable. Returns 0 or the system's error number.
  int sync() const;

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace zeblo
