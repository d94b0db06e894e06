#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace zeblo::test {

// One stop of a traced run: the entry of a system call, with its number and arguments, or its
// exit, with its result (a negative error number on failure).
struct SyscallStop {
  pid_t pid = 0;
  bool entry = true;
  std::size_t index = 0;  // calls counted from 0; an exit carries its entry's index
  std::uint64_t nr = 0;
  std::uint64_t args[6] = {};
  std::int64_t result = 0;
};

// A NUL-terminated string in the traced program's memory, such as a path it passes to a call.
std::string string_in(pid_t pid, std::uint64_t address);

enum class TraceStep {
  kGoOn,         // stop again at the next entry or exit
  kLetGo,        // stop tracing; the program runs on by itself
  kKill,         // end the program with SIGKILL right here
  kFailWithEio,  // at a call's exit: the call returns -1 with errno EIO, whatever it did
  // At a call's exit: the call returns the result that decide has put in the stop (a negative
  // error number to fail), whatever it did.
  kReturnResult,
};
using TraceDecision = std::function<TraceStep(SyscallStop&)>;

// Runs the built zeblo in cwd under ptrace and asks `decide` at every system call entry and
// exit. Gives nothing when this machine does not allow tracing.
std::optional<RunResult> run_traced(const std::vector<std::string>& args, const std::string& cwd,
                                    const TraceDecision& decide);

// Runs body in a forked child under ptrace in the same way, and returns its exit code; nothing
// when this machine does not allow tracing.
std::optional<int> run_traced_in_child(const std::function<int()>& body,
                                       const TraceDecision& decide);

}  // namespace zeblo::test
