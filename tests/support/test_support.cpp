/*
 * Gives the tests their surroundings: temporary folders and files, programs run as children with
 * their output captured, and the listings and slot records to feed them or compare with. A program
 * run goes through spawn, which sets up the pipes and the child, and then finish, which reads both
 * outputs to their ends before it takes the exit status. Functions that run in a child without an
 * exec share fork_child and exit_code_of with that path. Steps that cannot be undone in a process,
 * such as a change of user or a lowered limit, are meant for such children.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "base/cp437.h"
#include "base/utf8.h"
#include "driver/run_driver.h"
#include "toolkit/list_input.h"

namespace zeblo::test {

// ADD_FAILURE only records the report and goes on; it is the throw that leaves the test, and on
// the way out the destructors run, such as the one that kills a PtyChild's process.
void give_up_waiting(const std::string& report) {
  ADD_FAILURE() << report;
  throw WaitTimedOut("a wait timed out (see the failure above); the test ends there");
}

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/zeblo-test-XXXXXX";
  // mkdtemp writes the name it chose over the X's, so pattern is the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only or odd entries behind; make everything removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory follows links, so without the second check the permissions of a folder outside
    // the temporary one could be changed through a link.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      // The iterator enters a folder only at the next increment, so the added bits are there in
      // time for it to be read.
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  std::filesystem::remove_all(path_, ignored);
}

ChangeDir::ChangeDir(const std::string& dir) : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ChangeDir::~ChangeDir() {
  std::error_code ignored;
  // The overload with an error code does not throw for a folder that has gone, which matters in a
  // destructor.
  std::filesystem::current_path(previous_, ignored);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool path_exists(const std::string& path) {
  struct stat st {};
  // lstat looks at the entry itself, so a link whose target is missing still counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::set<std::string> entries_of(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename());
  }
  return names;
}

std::map<std::string, std::string> files_under(const std::string& dir) {
  std::map<std::string, std::string> files;
  // Folders still to read, by their paths from dir ("" for dir itself).
  std::vector<std::string> folders{""};
  while (!folders.empty()) {
    std::string folder = std::move(folders.back());
    folders.pop_back();
    std::string at = dir;
    // With dir "/t" and folder "a/b" this reads "/t/a/b"; an entry "c" in it gets the key "a/b/c".
    if (!folder.empty()) (at += '/') += folder;
    for (const std::string& name : entries_of(at)) {
      std::string path = folder;
      if (!path.empty()) path += '/';
      path += name;
      std::string full = dir;
      full += '/';
      full += path;
      struct stat st {};
      // lstat does not follow links, so a link back to a parent folder cannot keep the walk going
      // for ever.
      if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        folders.push_back(path);
      } else {
        // Only what is not a folder gets a key; an empty folder leaves no trace in the result.
        files[path] = read_bytes(full);
      }
    }
  }
  return files;
}

namespace {

void set_file_size_limit(std::optional<rlim_t> limit) {
  if (!limit) return;
  // Soft and hard limit are both lowered, so a process without privileges cannot raise its limit
  // again.
  rlimit rl{*limit, *limit};
  ::setrlimit(RLIMIT_FSIZE, &rl);
}

// Reads both pipes to their ends without letting either fill up.
void drain(int out_fd, int err_fd, RunResult& result) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll passes over negative descriptors, so a pipe that has ended no longer wakes the loop
        // while the other is still open.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

// Gives one number for both ways to end, as a shell does: exit(3) gives 3, death by SIGKILL (9)
// gives 128 + 9 = 137. A status that is neither gives -1.
int exit_code_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

namespace {

const char* setpriv_path() {
  for (const char* path : {"/usr/bin/setpriv", "/bin/setpriv"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return nullptr;
}

}  // namespace

bool runs_emulated() {
  return *ZEBLO_EMULATOR != '\0';
}

std::string zeblo_process_name() {
  return runs_emulated() ? ZEBLO_EMULATOR_NAME : "zeblo";
}

pid_t fork_child() {
  // Taken before the fork for the child to compare with: once the parent has ended, getppid names
  // the process that adopted the child.
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have ended before the child asked.
    if (::getppid() != parent) ::_exit(1);
  }
  return pid;
}

Child spawn(const std::string& program, const std::vector<std::string>& args,
            const RunOptions& options) {
  int out[2];
  int err[2];
  int in[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0 || ::pipe(in) != 0) throw std::runtime_error("pipe");
  // Everything the child needs is made before the fork: it only calls what is safe there.
  std::vector<std::string> words;
  if (options.as_other_user) {
    const char* setpriv = setpriv_path();
    if (setpriv == nullptr) throw std::runtime_error("no setpriv");
    // A change of user clears the parent-death signal; setpriv sets it again after its change.
    words = {setpriv, "--reuid=" + std::to_string(kOtherUser),
             "--regid=" + std::to_string(kOtherGroup), "--clear-groups", "--pdeathsig=KILL"};
  }
  // Only the two programs built here go through the emulator. The full order of words is setpriv
  // with its options, the emulator, the program, its arguments; each runs what follows it.
  const bool built_here = program == ZEBLO_BINARY || program == FONVIEW_BINARY;
  if (built_here && runs_emulated()) words.emplace_back(ZEBLO_EMULATOR);
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  // argv points into the strings of words, so words must stay unchanged from here to the exec.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // putenv keeps the pointer it is given and takes it as writable, so the child needs its own
  // strings, alive until the exec.
  std::vector<std::string> environment = options.environment;
  pid_t pid = fork_child();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The copies on 0, 1 and 2 remain. If in[1] stayed open here, the program would hold its own
    // input open and never read its end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    // 126 stands for a folder that could not be entered, 127 below for an exec that failed.
    if (::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    set_file_size_limit(options.file_size_limit);
    for (std::string& setting : environment) ::putenv(setting.data());
    // Comes last before the exec, so whatever it restricts, such as system calls made to fail,
    // does not touch the set-up above.
    if (options.before_exec) options.before_exec();
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The pipe is closed after the bytes, so the program reads them and then the end of input; with
  // no bytes it finds the end at once.
  if (!options.stdin_bytes.empty()) {
    (void)!::write(in[1], options.stdin_bytes.data(), options.stdin_bytes.size());
  }
  ::close(in[1]);
  // The read ends now belong to the Child; drain closes them when finish runs.
  return {pid, out[0], err[0]};
}

// Returns all that came, whether text was in it or not, so the caller has to look. It may also
// hold bytes after text, which a later call will not see again.
std::string read_until(int fd, std::string_view text, std::chrono::seconds deadline) {
  std::string got;
  auto give_up = std::chrono::steady_clock::now() + deadline;
  char buffer[4096];
  // The search covers everything read so far, so a text split over two reads is still found.
  while (got.find(text) == std::string::npos) {
    // Worked out anew each round, so that a program writing a little at a time cannot stretch the
    // deadline.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    int n = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ssize_t bytes = ::read(fd, buffer, sizeof buffer);
    if (bytes < 0 && errno == EINTR) continue;
    if (bytes <= 0) break;
    got.append(buffer, static_cast<std::size_t>(bytes));
  }
  return got;
}

RunResult finish(Child& child, std::optional<int> wait_status) {
  RunResult result;
  // Must come before the wait: a child blocked on a full pipe would never end, and waitpid would
  // not return.
  drain(child.out_fd, child.err_fd, result);
  int status = 0;
  // A caller that has already reaped the child passes the status in, since a pid can be waited for
  // only once.
  if (wait_status) {
    status = *wait_status;
  } else {
    ::waitpid(child.pid, &status, 0);
  }
  result.exit_code = exit_code_of(status);
  // The descriptors are closed and the pid is reaped, so the caller's Child must not go on naming
  // them.
  child = {};
  return result;
}

RunResult run_zeblo(const std::vector<std::string>& args, const RunOptions& options) {
  Child child = spawn(ZEBLO_BINARY, args, options);
  return finish(child);
}

RunResult run_fonview(const std::vector<std::string>& args, const RunOptions& options) {
  Child child = spawn(FONVIEW_BINARY, args, options);
  return finish(child);
}

bool can_run_as_other_user() {
  // The trial run happens at the first call only; later calls reuse its answer.
  static const bool can = [] {
    if (::geteuid() != 0 || setpriv_path() == nullptr) return false;
    // Being root with setpriv at hand is not enough: the other user must also be able to reach and
    // run the program, which only a real run shows.
    RunResult r = run_zeblo({"--version"}, {.cwd = "/", .as_other_user = true});
    return r.exit_code == 0 && r.out == "ZEBLO Version 2.0\n";
  }();
  return can;
}

void send_output_to(int stream, const char* path) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  // A failure ends the whole process, so call this in a child (before_exec, say) and not in the
  // test itself.
  if (fd < 0 || ::dup2(fd, stream) < 0) ::_exit(126);
  ::close(fd);
}

// With the read end closed, a write to stream raises SIGPIPE. The signal is put back to its
// default because an ignored one would stay ignored across the exec, and the write would then fail
// with EPIPE instead.
void send_output_to_closed_pipe(int stream) {
  int ends[2];
  if (::pipe(ends) != 0 || ::dup2(ends[1], stream) < 0) ::_exit(126);
  ::close(ends[0]);
  ::close(ends[1]);
  ::signal(SIGPIPE, SIG_DFL);
}

bool bind_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit as well: with Linux's 108 bytes the longest path taken has 107.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  // Closing the socket does not remove its name, so the entry stays in the folder for the test.
  return bound;
}

// The child is reaped before its pid is returned, so the number belongs to no process until the
// system hands it out again.
pid_t finished_pid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Puts back the flags only if set once succeeded. A file still marked immutable cannot be deleted,
// so this object has to go before the TempDir that holds the file.
FileFlags::~FileFlags() {
  if (!set_) return;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::ioctl(fd, FS_IOC_SETFLAGS, &original_);
  ::close(fd);
}

bool FileFlags::set(int flags) {
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int current = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &current) == 0;
  // Kept only until a set succeeds; a second one would otherwise record the first one's flags as
  // the original.
  if (done && !set_) original_ = current;
  // The flags are added to those the file already has; none is cleared.
  current |= flags;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &current) == 0;
  ::close(fd);
  set_ = set_ || done;
  return done;
}

RunResult capture_in_child(const std::function<int()>& body) {
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  // Without this the child would inherit the unwritten text, and its own flush would put it into
  // the captured output.
  std::fflush(nullptr);
  pid_t pid = fork_child();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    int code = body();
    // _exit does not flush stdio, so what body printed has to be pushed into the pipes first.
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(out[1]);
  ::close(err[1]);
  Child child{pid, out[0], err[0]};
  return finish(child);
}

bool become(uid_t uid) {
  // setuid comes last because it gives up the privilege the two calls before it need. uid serves
  // as the group too, and the first failure stops the chain.
  return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

bool as_other_user(const std::function<bool()>& body) {
  // The change of user cannot be undone, hence the child. Its exit code 0 means that both the
  // change and body succeeded.
  return run_in_child([&] { return become(kOtherUser) && body() ? 0 : 1; }) == 0;
}

int run_zeblo_in_process(std::vector<std::string> params) {
  params.insert(params.begin(), "zeblo");
  std::vector<char*> argv;
  argv.reserve(params.size() + 1);
  for (std::string& param : params) argv.push_back(param.data());
  // The closing null is not counted in argc: params {"--version"} gives argc 2 and three pointers.
  argv.push_back(nullptr);
  return run(static_cast<int>(params.size()), argv.data());
}

int run_in_child(const std::function<int()>& body, std::optional<rlim_t> file_size_limit) {
  std::fflush(nullptr);
  pid_t pid = fork_child();
  if (pid == 0) {
    // Set in the child alone; in the test process the lowered limit would hold for every later
    // test.
    set_file_size_limit(file_size_limit);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return exit_code_of(status);
}

std::string bbs_line(std::string_view phone, std::string_view name, char settings, char speed) {
  std::string line(60, ' ');
  // Each replacement is as long as what it replaces, so the line stays 60 wide and the columns
  // hold: the phone at 0 to 11, the name at 15 to 46. "312-555-0101" fills its 12 exactly, and
  // longer text is cut.
  line.replace(0, std::min<std::size_t>(phone.size(), 12), phone.substr(0, 12));
  line.replace(15, std::min<std::size_t>(name.size(), 32), name.substr(0, 32));
  line[58] = settings;
  line[59] = speed;
  return line + " Sysop Name";
}

std::string saved_as_utf8(std::string_view cp437) {
  std::string utf8;
  for (char c : cp437) {
    // char may be signed, and a byte from 0x80 up would then be negative, pass as ASCII and never
    // reach the table. 0xE1, for one, becomes entry 0x61.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      append_utf8(utf8, kCp437Upper[byte - 0x80]);
    }
  }
  return utf8;
}

void pause_past_double_click() {
  std::this_thread::sleep_for(kDoubleClickTime + std::chrono::milliseconds(200));
}

std::string two_boards_listing() {
  return bbs_line("312-555-0101", "Lakefront Exchange", '8', '~') + "\r\n" +
         bbs_line("708-555-0202", "Prairie Node", '7', '!') + "\r\n" + '\x1a';
}

std::string listing_of(int n, std::string_view line_end) {
  std::string listing = "      Korvane Chicago Area BBS Listing   (test)";
  listing += line_end;
  listing += line_end;
  for (int k = 1; k <= n; ++k) {
    char phone[16];
    // The remainder keeps the number at four digits, so phone always fits. Board 10000 gets
    // 312-555-0000 and board 10001 the number of board 1, though the names count on.
    std::snprintf(phone, sizeof phone, "312-555-%04d", k % 10000);
    listing += bbs_line(phone, "BOARD " + std::to_string(k));
    listing += line_end;
  }
  listing += '\x1a';
  return listing;
}

namespace {

int word_at(const std::string& bytes, std::size_t at) {
  // Low byte first: the bytes 00 4B give 0x4B00, which is 19200.
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::string string_at(const std::string& bytes, std::size_t at) {
  // The byte at this offset is the length and the text starts right after it, so a zero byte gives
  // an empty string.
  return bytes.substr(at + 1, static_cast<unsigned char>(bytes[at]));
}

}  // namespace

void PrintTo(const Slot& slot, std::ostream* os) {
  *os << "{name \"" << slot.name << "\", number \"" << slot.phone << "\", " << slot.baud << " bps, "
      << slot.data_bits << " data bits, parity " << slot.parity << ", " << slot.stop_bits
      << " stop bit(s)}";
}

Slot slot_of(const std::string& file_bytes, int slot) {
  // Slots count from 1 and records are 118 bytes, so slot 3 starts at 236. A start past the end
  // makes substr throw; a record cut short is caught by the size check.
  std::string record = file_bytes.substr(static_cast<std::size_t>(slot - 1) * 118, 118);
  if (record.size() != 118) throw std::runtime_error("no record " + std::to_string(slot));
  // Offsets: name 0, number 30, bps 50, data bits 52, stop bits 54, parity 56.
  return {string_at(record, 0),
          string_at(record, 30),
          word_at(record, 50),
          word_at(record, 52),
          static_cast<unsigned char>(record[56]),
          word_at(record, 54)};
}

std::string empty_record() {
  std::string record(118, '\0');
  // Only the high byte of the word at 50 is set; its low byte stays 0.
  record[51] = 0x4B;  // bps 19200: 0x4B00
  record[52] = 0x08;  // 8 data bits
  record[54] = 0x01;  // 1 stop bit
  record[85] = 0x20;  // protocol: a blank
  record[86] = 0x46;  // duplex: 'F'
  return record;
}

std::string refusal_lines(int batch, std::string_view reason) {
  std::string file = "KORVANE" + std::to_string(batch) + ".FON";
  return "zeblo: " + file + ": " + std::string(reason) + "\nCould not open " + file +
         "\nPlease try again soon.\n";
}

std::array<std::string, 3> clean_run_files(const std::string& listing) {
  TempDir dir;
  write_bytes(dir / "CBBS0589.NAM", listing);
  // A failed expectation is recorded and the function goes on; if the run left out one of the
  // three files, read_bytes throws below.
  EXPECT_EQ(run_zeblo({"CBBS0589.NAM"}, {.cwd = dir.path()}).exit_code, 0);
  std::array<std::string, 3> files;
  for (std::size_t f = 0; f < files.size(); ++f) {
    files[f] = read_bytes(dir / ("KORVANE" + std::to_string(f) + ".FON"));
  }
  return files;
}

}  // namespace zeblo::test
