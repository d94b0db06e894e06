#include "support/tmux_session.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

namespace zeblo::test {

namespace {

std::atomic<int> session_count{0};

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether a server listens on the socket at path.
bool listening(const std::string& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

}  // namespace

std::string shell_word(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string setup_command(const std::string& dir, const std::string& environment,
                          const std::string& option) {
  // A trap, unlike an ignored signal, is not handed down to the program.
  return "trap : INT QUIT; cd " + shell_word(dir) + " && before=$(stty -g) && " + environment +
         " " ZEBLO_EMULATOR " " ZEBLO_BINARY " " + option +
         "; code=$?; [ \"$(stty -g)\" = \"$before\" ] && sane=yes || sane=no; "
         "echo \"EXIT:$code SANE:$sane\"; exec sleep 600";
}

TmuxSession::TmuxSession(const std::string& dir, const std::string& command, int columns,
                         int rows) {
  // The pid keeps two test processes apart, the count two sessions of one process.
  std::string stem = dir + "/tmux-" + std::to_string(::getpid()) + "-" +
                     std::to_string(session_count.fetch_add(1));
  socket_ = stem + ".sock";
  log_ = stem + ".log";
  std::string config = stem + ".conf";
  std::ofstream(config) << "set -g default-terminal tmux-256color\n"
                           "set -g status off\n";
  start_server(config);
  tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 " + shell_word(command));
}

void TmuxSession::start_server(const std::string& config) {
  server_ = fork_child();
  if (server_ == 0) {
    int nothing = ::open("/dev/null", O_RDWR);
    int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (nothing < 0 || log < 0) ::_exit(126);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(nothing, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    // A tmux of the person running the tests must not be the one we talk to.
    ::unsetenv("TMUX");
    ::execlp("tmux", "tmux", "-D", "-S", socket_.c_str(), "-f", config.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A client that came before the server listens would start a daemon of its own.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!listening(socket_)) {
    if (::waitpid(server_, nullptr, WNOHANG) != 0) {
      server_ = -1;
      give_up_waiting("the tmux server ended at its start; it said:\n" + file_text(log_));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // No destructor runs for a session that never started.
      ::kill(server_, SIGKILL);
      ::waitpid(server_, nullptr, 0);
      server_ = -1;
      give_up_waiting("the tmux server did not start listening; it said:\n" + file_text(log_));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TmuxSession::~TmuxSession() {
  // The panes' programs first, each pane's whole process group: a program that ignores the
  // hangup the server's end would send (one that hangs, say) would outlive the server.
  try {
    std::istringstream panes(tmux("list-panes -a -F '#{pane_pid}'"));
    for (int pid = 0; panes >> pid;) {
      if (pid > 0) ::kill(-pid, SIGKILL);
    }
  } catch (const std::exception&) {
    // A destructor must not throw; the server's end still hangs up on the panes.
  }
  if (server_ > 0) {
    ::kill(server_, SIGKILL);
    ::waitpid(server_, nullptr, 0);
  }
}

std::string TmuxSession::tmux(const std::string& args) {
  // A tmux of the person running the tests must not be the one we talk to.
  std::string line =
      "env -u TMUX tmux -S " + shell_word(socket_) + " " + args + " 2>>" + shell_word(log_);
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run tmux");
  std::string out;
  char buffer[4096];
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

void TmuxSession::send_keys(const std::string& keys) {
  tmux("send-keys " + keys);
}

void TmuxSession::resize(int columns, int rows) {
  tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxSession::capture(Colours colours) {
  return tmux(std::string("capture-pane -p") + (colours == kColours ? " -e" : ""));
}

std::string TmuxSession::pane_value(const std::string& format) {
  std::string value = tmux("display-message -p " + shell_word(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

int TmuxSession::program_pid() {
  std::string shell = pane_value("#{pane_pid}");
  std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
  int pid = 0;
  children >> pid;
  return pid;
}

std::string TmuxSession::wait_for(const std::string& text, Colours colours) {
  return poll([&](const std::string& screen) { return screen.find(text) != std::string::npos; },
              colours, "\"" + text + "\"");
}

std::string TmuxSession::wait_until(const std::function<bool(const std::string& screen)>& done,
                                    const std::string& what) {
  return poll(done, kTextOnly, what);
}

std::string TmuxSession::poll(const std::function<bool(const std::string& screen)>& done,
                              Colours colours, const std::string& what) {
  // Generous, for a loaded machine: a wait that succeeds returns as soon as it is over. Not
  // more, since a wrong change makes several tests at once each wait out one deadline.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string screen;
  for (;;) {
    screen = capture(colours);
    if (done(screen)) return screen;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  give_up_waiting("timed out waiting for " + what + "\nscreen:\n" + screen + "\ntmux said:\n" +
                  file_text(log_));
}

}  // namespace zeblo::test
