#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zeblo::test {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Runs the test body in this directory and goes back afterwards.
class ChangeDir {
 public:
  explicit ChangeDir(const std::string& dir);
  ~ChangeDir();
  ChangeDir(const ChangeDir&) = delete;
  ChangeDir& operator=(const ChangeDir&) = delete;

 private:
  std::string previous_;
};

std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, std::string_view bytes);
bool path_exists(const std::string& path);

struct RunResult {
  int exit_code = -1;  // 128 + signal number when a signal ended it
  std::string out;
  std::string err;
};

struct RunOptions {
  std::string cwd = ".";
  std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE in bytes for the child
  std::string stdin_bytes;                // fed to standard input, which is otherwise empty
};

// Runs the built zeblo with these parameters and collects what it printed.
RunResult run_zeblo(const std::vector<std::string>& args, const RunOptions& options = {});

// Runs body in a forked child (with an optional file size limit) and returns its exit code,
// so that limits and crashes stay out of the test process.
int run_in_child(const std::function<int()>& body, std::optional<rlim_t> file_size_limit = {});

// One BBS line at the listing's fixed columns: number in 1-12, name in 16-47, the
// line-settings code in 59 and the speed code in 60.
std::string bbs_line(std::string_view phone, std::string_view name, char settings = '8',
                     char speed = '~');

// A listing of n BBS lines numbered from 1 (board k is named "BOARD k"), with a page header
// and DOS line ends. Board k has phone 312-555-kkkk.
std::string listing_of(int n, std::string_view line_end = "\r\n");

}  // namespace zeblo::test
