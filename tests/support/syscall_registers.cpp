/*
 * Reads a stopped tracee's registers as one block with ptrace and picks out the fields that hold a
 * system call's number, arguments or result. The machine is chosen at compile time, so one branch
 * of each #if exists in a build. The public calls start from read_registers and pass its failure
 * on as nothing or false; changing a result is a read, an edit and a write back of the same block.
 */
#include "support/syscall_registers.h"

#include <elf.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>

namespace zeblo::test {

namespace {

#if defined(__x86_64__) || defined(__i386__) || defined(__aarch64__)
constexpr bool kKnown = true;
using Registers = user_regs_struct;
#else
constexpr bool kKnown = false;
// Gives the functions below a type to compile with on other machines; read_registers returns
// before ptrace would fill it.
struct Registers {};
#endif

// The registers as the kernel lays them out for this machine (NT_PRSTATUS).
std::optional<Registers> read_registers(pid_t pid) {
  if (!kKnown) return std::nullopt;
  Registers regs{};
  iovec io{&regs, sizeof regs};
  if (::ptrace(PTRACE_GETREGSET, pid, NT_PRSTATUS, &io) != 0) return std::nullopt;
  return regs;
}

}  // namespace

bool syscall_registers_known() {
  return kKnown;
}

std::optional<SyscallEntry> syscall_entry(pid_t pid) {
  std::optional<Registers> regs = read_registers(pid);
  if (!regs) return std::nullopt;
  SyscallEntry call;
#if defined(__x86_64__)
  // rax itself is overwritten with the result, so the number is taken from the copy the kernel
  // keeps.
  call.nr = regs->orig_rax;
  // The fourth argument is in r10, not rcx: the syscall instruction overwrites rcx with the return
  // address.
  const unsigned long long in[6] = {regs->rdi, regs->rsi, regs->rdx, regs->r10, regs->r8, regs->r9};
#elif defined(__i386__)
  // The registers are 32 bits wide; an address or a count must not be sign-extended.
  call.nr = static_cast<std::uint32_t>(regs->orig_eax);
  const std::uint32_t in[6] = {
      static_cast<std::uint32_t>(regs->ebx), static_cast<std::uint32_t>(regs->ecx),
      static_cast<std::uint32_t>(regs->edx), static_cast<std::uint32_t>(regs->esi),
      static_cast<std::uint32_t>(regs->edi), static_cast<std::uint32_t>(regs->ebp)};
#elif defined(__aarch64__)
  call.nr = regs->regs[8];
  // The arguments are in x0 to x5, the start of this array, so no copy is needed.
  const unsigned long long* in = regs->regs;
#else
  const std::uint64_t in[6] = {};
#endif
  for (int i = 0; i < 6; ++i) call.args[i] = in[i];
  return call;
}

std::optional<std::int64_t> syscall_result(pid_t pid) {
  std::optional<Registers> regs = read_registers(pid);
  if (!regs) return std::nullopt;
#if defined(__x86_64__)
  return static_cast<std::int64_t>(regs->rax);
#elif defined(__i386__)
  // Widened as signed: 0xFFFFFFFE must come out as -2, not 4294967294.
  return static_cast<std::int32_t>(regs->eax);
#elif defined(__aarch64__)
  return static_cast<std::int64_t>(regs->regs[0]);
#else
  return std::nullopt;
#endif
}

bool set_syscall_result(pid_t pid, std::int64_t value) {
  std::optional<Registers> regs = read_registers(pid);
  if (!regs) return false;
#if defined(__x86_64__)
  regs->rax = static_cast<unsigned long long>(value);
#elif defined(__i386__)
  regs->eax = static_cast<long>(value);
#elif defined(__aarch64__)
  regs->regs[0] = static_cast<unsigned long long>(value);
#else
  static_cast<void>(value);
  return false;
#endif
  // The set is written back whole, so the other registers keep the values just read.
  iovec io{&*regs, sizeof *regs};
  return ::ptrace(PTRACE_SETREGSET, pid, NT_PRSTATUS, &io) == 0;
}

}  // namespace zeblo::test
