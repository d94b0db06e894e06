#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace zeblo {

// Where a directory file's temporary file comes from. An unnamed file (O_TMPFILE) never shows
// in the directory; it needs /proc and a file system that has it, and a named hidden file
// stands in elsewhere. Tests choose the named one to reach it on any machine.
enum class TempFileKind { kUnnamedWherePossible, kNamed };
void set_temp_file_kind(TempFileKind kind);

// Characters in the random end of a temporary file's name.
inline constexpr std::size_t kTempSuffixLength = 6;

// ".KORVANE0.FON.<pid>.<suffix>", suffix being kTempSuffixLength letters and digits: the one
// form of name that a temporary file of base ever has in the directory, so that a later run
// can tell whose it was. The suffix is random, so that nobody can take the name ahead of the
// run.
std::string temp_file_name(std::string_view base, pid_t pid, std::string_view suffix);

// The process that named a temporary file so, when name has exactly the form above for base
// (or the form of earlier versions, with the attempt's number as its end); nothing for any
// other name.
std::optional<pid_t> temp_file_maker(std::string_view name, std::string_view base);

// Whether path names a file that the new one replaces, as its writer found it.
enum class PathHolds { kNothing, kFile };

// A file being written to take the place of path, in the same directory. It disappears unless
// commit() has put it there.
class TempFile {
 public:
  explicit TempFile(const std::string& path, PathHolds holds = PathHolds::kNothing);
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  // Creates the file. An unnamed one gets mode at once (the kernel's umask applies), since
  // nobody can open it before it is named, whole; a named one is 0600, its maker's alone, and
  // its writer gives it its final mode once it is complete. Returns 0 or the system's error.
  int open(mode_t mode);
  int fd() const { return fd_; }

  // Puts the complete file in place of path. Returns 0 or the system's error number.
  int commit();

  // After a failed commit: the unnamed file could not be linked into the directory through
  // /proc. That says more about how /proc is mounted than about the directory, so the file is
  // to be written again through a named temporary file, as every later one of this process is.
  bool unnamed_file_unlinkable() const { return unlinkable_; }

 private:
  // The stand-in where an unnamed file cannot be made.
  int open_named();
  int link_named(const std::string& proc_name);
  int rename_into_place();
  int close_fd();

  std::string dir_;
  std::string base_;
  std::string path_;
  PathHolds holds_;
  int fd_ = -1;
  bool unlinkable_ = false;
  std::string name_;  // the name it has in the directory until the rename, if any
};

}  // namespace zeblo
