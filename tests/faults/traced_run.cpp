#include "faults/traced_run.h"

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace zeblo::test {

namespace {

constexpr int kCannotTrace = 125;

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

std::string drain(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

// Follows the tracee until it ends; returns its wait status.
int trace(pid_t pid, const std::function<TraceStep(const SyscallStop&)>& decide) {
  int status = 0;
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  SyscallStop stop;
  stop.pid = pid;
  std::size_t entries = 0;
  int pass_signal = 0;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, pass_signal);
    pass_signal = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return status;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      // A signal meant for the program (SIGXFSZ, say) goes on to it.
      pass_signal = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      stop.entry = true;
      stop.index = entries++;
      stop.nr = info.entry.nr;
      for (int i = 0; i < 6; ++i) stop.args[i] = info.entry.args[i];
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
      stop.entry = false;
      stop.result = info.exit.rval;
    } else {
      continue;
    }
    switch (decide(stop)) {
      case TraceStep::kGoOn:
        break;
      case TraceStep::kKill:
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return status;
      case TraceStep::kLetGo:
        ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
        ::waitpid(pid, &status, 0);
        return status;
    }
  }
}

}  // namespace

std::optional<RunResult> run_traced(const std::vector<std::string>& args, const std::string& cwd,
                                    const std::function<TraceStep(const SyscallStop&)>& decide) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  std::string program = ZEBLO_BINARY;
  std::vector<std::string> copies(args);
  std::vector<char*> argv{program.data()};
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kCannotTrace);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult result;
  if (WIFSTOPPED(status)) {
    // Stopped at the start of the new program.
    status = trace(pid, decide);
  } else if (exit_code_of(status) == kCannotTrace) {
    drain(out[0]);
    drain(err[0]);
    return std::nullopt;
  }
  // Messages are short, so the pipes never fill while the program is held.
  result.out = drain(out[0]);
  result.err = drain(err[0]);
  result.exit_code = exit_code_of(status);
  return result;
}

}  // namespace zeblo::test
