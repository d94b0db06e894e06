#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace zeblo::test {

// A traced process stopped at a system call, seen through its registers (PTRACE_GETREGSET):
// which registers hold the call's number, arguments and result differs from machine to
// machine, and this is the one place that knows.

struct SyscallEntry {
  std::uint64_t nr = 0;
  std::uint64_t args[6] = {};
};

// Whether the registers of this machine are known here; where not, the calls below give
// nothing and tracing tests skip.
bool syscall_registers_known();

// At a system call's entry: its number and arguments.
std::optional<SyscallEntry> syscall_entry(pid_t pid);

// At a system call's exit: what it returns (a negative error number on failure).
std::optional<std::int64_t> syscall_result(pid_t pid);

// At a system call's exit: makes it return value instead. False when that cannot be done.
bool set_syscall_result(pid_t pid, std::int64_t value);

}  // namespace zeblo::test
