#include "faults/traced_run.h"

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "support/syscall_registers.h"

namespace zeblo::test {

namespace {

constexpr int kCannotTrace = 125;

// Follows the tracee until it ends; returns its wait status.
int trace(pid_t pid, const TraceDecision& decide) {
  int status = 0;
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  SyscallStop stop;
  stop.pid = pid;
  std::size_t entries = 0;
  // Syscall stops come in pairs, an entry and then its exit.
  bool at_entry = true;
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
    stop.entry = at_entry;
    at_entry = !at_entry;
    if (stop.entry) {
      std::optional<SyscallEntry> call = syscall_entry(pid);
      if (!call) continue;
      stop.index = entries++;
      stop.nr = call->nr;
      for (int i = 0; i < 6; ++i) stop.args[i] = call->args[i];
    } else {
      std::optional<std::int64_t> result = syscall_result(pid);
      if (!result) continue;
      stop.result = *result;
    }
    switch (decide(stop)) {
      case TraceStep::kGoOn:
        break;
      case TraceStep::kKill:
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return status;
      case TraceStep::kFailWithEio:
        if (!stop.entry) set_syscall_result(pid, -EIO);
        break;
      case TraceStep::kReturnResult:
        if (!stop.entry) set_syscall_result(pid, stop.result);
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
    // The word holds the bytes as they lie in memory, in this machine's order.
    char bytes[sizeof word];
    std::memcpy(bytes, &word, sizeof word);
    for (char c : bytes) {
      if (c == '\0') return text;
      text += c;
    }
  }
}

std::optional<RunResult> run_traced(const std::vector<std::string>& args, const std::string& cwd,
                                    const TraceDecision& decide) {
  if (!syscall_registers_known()) return std::nullopt;
  RunOptions options;
  options.cwd = cwd;
  // LeakSanitizer cannot stop a traced program's threads and fails its exit; the untraced runs
  // look for leaks.
  options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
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
  if (!syscall_registers_known()) return std::nullopt;
  std::fflush(nullptr);
  pid_t pid = fork_child();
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
