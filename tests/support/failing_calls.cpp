/*
 * Builds a seccomp filter, a short program the kernel runs at each system call, that answers the
 * listed calls with an error number and lets the others through. can_fail_system_calls() tries
 * this out in a child, because an installed filter cannot be removed again.
 */
#include "support/failing_calls.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "support/test_support.h"

namespace zeblo::test {

namespace {

// The filter checks the calling convention first: a call number means nothing in another one.
#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__i386__)
constexpr std::uint32_t kArch = AUDIT_ARCH_I386;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
constexpr std::uint32_t kArch = AUDIT_ARCH_ARM;
#elif defined(__s390x__)
constexpr std::uint32_t kArch = AUDIT_ARCH_S390X;
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr std::uint32_t kArch = AUDIT_ARCH_PPC64LE;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr std::uint32_t kArch = AUDIT_ARCH_RISCV64;
#else
// No known convention: fail_system_calls() returns false before it builds anything.
constexpr std::uint32_t kArch = 0;
#endif

// Enough for any test; the filter is built on the stack, since a forked child may not allocate.
constexpr std::size_t kMaxCalls = 8;

constexpr sock_filter statement(std::uint16_t code, std::uint32_t k) {
  return {code, 0, 0, k};
}

// The two offsets count the instructions to skip after this one; 0 goes on to the next.
constexpr sock_filter jump(std::uint16_t code, std::uint32_t k, std::uint8_t if_true,
                           std::uint8_t if_false) {
  return {code, if_true, if_false, k};
}

}  // namespace

bool fail_system_calls(std::initializer_list<long> calls, int error) {
  if (kArch == 0 || calls.size() > kMaxCalls) return false;
  // Four opening instructions, two for each call and the closing one: 21 at most, and 9 for two
  // calls.
  std::array<sock_filter, 5 + 2 * kMaxCalls> program{};
  std::size_t n = 0;
  program[n++] = statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
  // A match skips the next instruction; under another convention that instruction allows the call.
  program[n++] = jump(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0);
  program[n++] = statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  program[n++] = statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
  for (long call : calls) {
    // A match falls into the error return below, and anything else skips it to reach the next
    // comparison. The call number stays loaded throughout.
    program[n++] = jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1);
    program[n++] =
        statement(BPF_RET | BPF_K,
                  SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA));
  }
  program[n++] = statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  sock_fprog filter{static_cast<unsigned short>(n), program.data()};
  // Without privileges a filter needs this; it also keeps set-id programs from running under it.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool can_fail_system_calls() {
  // Static, so the child runs once and later calls reuse the answer.
  static const bool works = run_in_child([] {
                              // getppid has no failure of its own, so -1 with EXDEV can only come
                              // from the filter.
                              if (!fail_system_calls({SYS_getppid}, EXDEV)) return 1;
                              return ::syscall(SYS_getppid) == -1 && errno == EXDEV ? 0 : 1;
                            }) == 0;
  return works;
}

}  // namespace zeblo::test
