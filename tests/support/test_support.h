#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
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

// The names in a directory, "." and ".." left out.
std::set<std::string> entries_of(const std::string& dir);

// What the files under dir hold, by their paths from dir, those in folders too: a whole
// directory to compare at once. Folders themselves do not show.
std::map<std::string, std::string> files_under(const std::string& dir);

// Ends a test whose wait for a terminal or a child timed out. Every later step would wait out
// a deadline of its own in vain, so the wait reports what it saw as a failure of the test and
// then throws this, which GoogleTest takes as the end of the test.
class WaitTimedOut : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Adds the failure (with report: what was awaited and what was seen) and throws WaitTimedOut.
[[noreturn]] void give_up_waiting(const std::string& report);

// --- Running the built programs --------------------------------------------------------------

struct RunResult {
  int exit_code = -1;  // 128 + signal number when a signal ended it
  std::string out;
  std::string err;
};

// The user the programs run as where a test needs someone other than root: nobody.
inline constexpr uid_t kOtherUser = 65534;
inline constexpr gid_t kOtherGroup = 65534;

struct RunOptions {
  std::string cwd = ".";
  // Run as kOtherUser through setpriv, with no supplementary groups; see can_run_as_other_user.
  bool as_other_user = false;
  std::optional<rlim_t> file_size_limit;  // RLIMIT_FSIZE in bytes for the child
  std::string stdin_bytes;                // fed to standard input, which is otherwise empty
  std::vector<std::string> environment;   // NAME=value pairs set for the child
  // Runs in the child just before the program starts, after its streams and directory are
  // set; may end the child with _exit.
  std::function<void()> before_exec;
};

// A program started with spawn(): its process and the read ends of its two output streams.
struct Child {
  pid_t pid = -1;
  int out_fd = -1;
  int err_fd = -1;
};

// Whether the built programs run under an emulator: a cross build's, for another machine.
bool runs_emulated();

// The name a running zeblo has in /proc (its comm): the emulator's where it runs under one.
std::string zeblo_process_name();

// fork() for every process a test starts: the child is killed (SIGKILL) as soon as the process
// that forked it ends, however that ends (a crash, or ctest's timeout), so that nothing a test
// starts outlives it or holds ctest's output open. The signal comes when the forking thread
// ends: fork on the test's own thread.
pid_t fork_child();

// Starts program with these parameters; zeblo and fonview go through the emulator in a cross
// build. Collect it with finish().
Child spawn(const std::string& program, const std::vector<std::string>& args,
            const RunOptions& options = {});

// Reads from fd (a child's output) until what was read holds text or the deadline passes, and
// returns what was read.
std::string read_until(int fd, std::string_view text, std::chrono::seconds deadline);

// Reads what the child printed to the end and waits for it, unless its wait status is already
// known (a traced child).
RunResult finish(Child& child, std::optional<int> wait_status = {});

// Runs the built zeblo or fonview with these parameters and collects what it printed.
RunResult run_zeblo(const std::vector<std::string>& args, const RunOptions& options = {});
RunResult run_fonview(const std::vector<std::string>& args, const RunOptions& options = {});

// The exit code a shell would report for a wait status: 128 + the signal for a killed child.
int exit_code_of(int wait_status);

// Whether the built programs can be run as kOtherUser here: as root, with setpriv installed and
// a build that user may reach.
bool can_run_as_other_user();

// For before_exec: the child's standard output (1) or error (2) goes to this file instead
// (/dev/full, say).
void send_output_to(int stream, const char* path);

// For before_exec: the child's stream goes into a pipe that nobody reads, with SIGPIPE as a
// new process finds it by default.
void send_output_to_closed_pipe(int stream);

// Makes a Unix socket at path, which stays when it is closed; false where it cannot.
bool bind_socket(const std::string& path);

// The number of a process that has ended and been reaped: no process has it now.
pid_t finished_pid();

// Sets a file's inode flags (FS_APPEND_FL, FS_IMMUTABLE_FL) for the object's lifetime, so that
// the directory can be removed afterwards. set() is false where the file system or the process
// cannot set them.
class FileFlags {
 public:
  explicit FileFlags(std::string path) : path_(std::move(path)) {}
  ~FileFlags();
  FileFlags(const FileFlags&) = delete;
  FileFlags& operator=(const FileFlags&) = delete;

  bool set(int flags);

 private:
  std::string path_;
  bool set_ = false;
  int original_ = 0;
};

// Waits as a person does before the next click when the last one closed a list: long enough
// that the set-up does not take the two for a double-click. The pause is the person's, so a
// fixed one; the program's answers are still waited for with a deadline.
void pause_past_double_click();

// Runs body in a forked child (with an optional file size limit) and returns its exit code,
// so that limits and crashes stay out of the test process.
int run_in_child(const std::function<int()>& body, std::optional<rlim_t> file_size_limit = {});

// The same, collecting what body printed on standard output and standard error.
RunResult capture_in_child(const std::function<int()>& body);

// Makes this process uid's, with the group of the same number and no others; false where it
// may not.
bool become(uid_t uid);
// Runs body as kOtherUser in a child; whether it returned true.
bool as_other_user(const std::function<bool()>& body);

// The program's run() in this process, given params after "zeblo" as a shell passes them. For
// the body of one of the above: a run changes the process's settings.
int run_zeblo_in_process(std::vector<std::string> params);

// --- Listings and directory files ------------------------------------------------------------

// One BBS line at the listing's fixed columns: number in 1-12, name in 16-47, the
// line-settings code in 59 and the speed code in 60.
std::string bbs_line(std::string_view phone, std::string_view name, char settings = '8',
                     char speed = '~');

// A listing of n BBS lines numbered from 1 (board k is named "BOARD k"), with a page header
// and DOS line ends. Board k has phone 312-555-kkkk.
std::string listing_of(int n, std::string_view line_end = "\r\n");

// Code page 437 text as an editor saves it in UTF-8: each byte beyond ASCII as the character it
// stands for.
std::string saved_as_utf8(std::string_view cp437);

// The set-up screen's listing: Lakefront Exchange (312-555-0101, 8 data bits, 38400) and
// Prairie Node (708-555-0202, 7 data bits, even parity, 300), then a Ctrl-Z.
std::string two_boards_listing();

// What one record of a directory file holds, read from its bytes at the record's offsets.
struct Slot {
  std::string name, phone;
  int baud = 0, data_bits = 0, parity = 0, stop_bits = 0;
  bool operator==(const Slot&) const = default;
};

void PrintTo(const Slot& slot, std::ostream* os);

// Record `slot` (from 1) of a directory file's bytes.
Slot slot_of(const std::string& file_bytes, int slot);

// What a run says of a directory file (batch 0 to 2) that it may not replace, with the
// system's reason.
std::string refusal_lines(int batch, std::string_view reason);

// The three directory files a clean run writes for this listing, as CBBS0589.NAM.
std::array<std::string, 3> clean_run_files(const std::string& listing);

// The bytes of a record nothing was written into: the template of every slot.
std::string empty_record();

}  // namespace zeblo::test
