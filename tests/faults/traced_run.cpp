#include "faults/traced_run.h"

#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace zeblo::test {

namespace {

constexpr int kCannotTrace = 125;

// Makes the system call the tracee is leaving return result (-error to fail).
void set_result(pid_t pid, std::int64_t result) {
  user_regs_struct regs{};
  ::ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
  regs.rax = static_cast<unsigned long long>(result);
  ::ptrace(PTRACE_SETREGS, pid, nullptr, &regs);
}

// Follows the tracee until it ends; returns its wait status.
int trace(pid_t pid, const TraceDecision& decide) {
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
      case TraceStep::kFailWithEio:
        if (!stop.entry) set_result(pid, -EIO);
        break;
      case TraceStep::kReturnResult:
        if (!stop.entry) set_result(pid, stop.result);
        break;
      case TraceStep::kLetGo:
        ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
        ::waitpid(pid, &status, 0);
        return status;
    }
  }
}

}  // namespace

std::string string_in(pid_t pid, std::uint64_t address) {
  std::string text;
  for (;; address += sizeof(long)) {
    errno = 0;
    long word = ::ptrace(PTRACE_PEEKDATA, pid, address, nullptr);
    if (errno != 0) return text;
    for (std::size_t i = 0; i < sizeof word; ++i) {
      char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xff);
      if (c == '\0') return text;
      text += c;
    }
  }
}

std::optional<RunResult> run_traced(const std::vector<std::string>& args, const std::string& cwd,
                                    const TraceDecision& decide) {
  RunOptions options;
  options.cwd = cwd;
  options.before_exec = [] {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kCannotTrace);
  };
  Child child = spawn(ZEBLO_BINARY, args, options);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  if (WIFSTOPPED(status)) {
    // Stopped at the start of the new program. Its messages are short, so the pipes never
    // fill while it is held.
    status = trace(child.pid, decide);
  } else if (exit_code_of(status) == kCannotTrace) {
    finish(child, status);
    return std::nullopt;
  }
  return finish(child, status);
}

std::optional<int> run_traced_in_child(const std::function<int()>& body,
                                       const TraceDecision& decide) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(kCannotTrace);
    // Held here until the parent starts following the calls.
    ::raise(SIGSTOP);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) return std::nullopt;
  return exit_code_of(trace(pid, decide));
}

}  // namespace zeblo::test
