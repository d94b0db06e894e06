/*
 * Measures the picker's start in scratch directories of empty files, against three goals: wall
 * time beside a floor program, stat-family calls, and peak memory per listed file. Time and memory
 * come from paired child runs, while the calls are counted in separate runs under ptrace, whose
 * stops therefore do not slow the timed ones. The directories must be filled before the first run,
 * since each later figure compares runs in two of them or two programs in one.
 */
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "goals.h"
#include "pairs.h"
#include "support/syscall_registers.h"

namespace bench {

namespace {

// Empty files in dir named stem + 0 + extension, stem + 1 + extension, and so on.
void make_files(const ScratchDir& dir, const std::string& stem, const std::string& extension,
                int count) {
  for (int k = 0; k < count; ++k) {
    std::string name = stem;
    name += std::to_string(k);
    name += extension;
    std::string path = dir / name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    // A failed open short-circuits, so close only ever sees a valid descriptor.
    if (fd < 0 || ::close(fd) != 0) fail("cannot make " + path);
  }
}

// The guards are needed because not every architecture defines the older call numbers, and a case
// label without its macro would not compile.
bool asks_about_a_file(std::uint64_t nr) {
  switch (nr) {
#ifdef SYS_stat
    case SYS_stat:
    case SYS_lstat:
#endif
#ifdef SYS_newfstatat
    case SYS_newfstatat:
#endif
#ifdef SYS_fstatat64
    case SYS_fstatat64:
    case SYS_stat64:
    case SYS_lstat64:
    case SYS_fstat64:
#endif
#ifdef SYS_access
    case SYS_access:
#endif
#ifdef SYS_faccessat2
    case SYS_faccessat2:
#endif
    case SYS_fstat:
    case SYS_statx:
    case SYS_faccessat:
      return true;
    default:
      return false;
  }
}

// The stat-family system calls the picker's start makes in dir, followed with ptrace.
int file_queries(const std::string& dir) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
      ::_exit(126);
    }
    ::execl(PICKER_READ, PICKER_READ, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A traced child stops with SIGTRAP once exec succeeds. If chdir, ptrace or exec failed, it has
  // exited with 126 or 127 instead, and the stop test below catches that.
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) fail("cannot follow the picker's system calls");
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int queries = 0;
  // Each system call stops the child twice, on entry and on return; the flag alternates so that a
  // call is counted once.
  bool entry = true;
  for (;;) {
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, 0);
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) break;
    // PTRACE_O_TRACESYSGOOD sets bit 0x80 on system call stops. Any other stop must leave the flag
    // alone, or entries and returns would swap.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    if (entry) {
      std::optional<zeblo::test::SyscallEntry> call = zeblo::test::syscall_entry(pid);
      if (!call) fail("cannot read the picker's registers on this machine");
      if (asks_about_a_file(call->nr)) ++queries;
    }
    entry = !entry;
  }
  return queries;
}

}  // namespace

void picker_goals(const Options& options) {
  const int crowd = options.quick ? 2000 : 100000;
  ScratchDir empty("zeblo-picker");
  // The number follows the stem, so this file is CBBS050.NAM.
  make_files(empty, "CBBS05", ".NAM", 1);  // the start-up cost: the picker must have a file
  ScratchDir among("zeblo-picker");
  make_files(among, "CBBS", ".NAM", 10);
  make_files(among, "other", ".txt", crowd);
  ScratchDir matching("zeblo-picker");
  make_files(matching, "CBBS", ".NAM", crowd);

  // The first runs bring the directories into the cache and check that both find the files.
  const Command picker{{PICKER_READ}, among.path()};
  const Command floor{{PICKER_FLOOR}, among.path()};
  run_child(picker);
  run_child(floor);

  PairFigures figures = run_pairs(
      options.quick ? 3 : 31, [&] { return run_child(picker); }, [&] { return run_child(floor); });
  // Both buffers are refilled for each goal, so print_goal must come before the next snprintf.
  char name[80];
  char note[96];
  std::snprintf(name, sizeof name, "picker, 10 listings among %d files: wall time", crowd);
  std::snprintf(note, sizeof note, "picker %.1f ms, floor %.1f ms", figures.subject_ms.median,
                figures.floor_ms.median);
  print_goal(name, figures.time_ratio, kPickerTime, note);

  int start_up = file_queries(empty.path());
  // With 5 calls at start-up and 15 here, the goal gets 10.
  int queries = file_queries(among.path()) - start_up;
  std::snprintf(name, sizeof name, "picker, 10 listings among %d files: stat calls", crowd);
  std::snprintf(note, sizeof note, "beyond the %d of a directory with one listing", start_up);
  // A count is one figure without a spread, so it fills all three places.
  print_goal(
      name,
      {static_cast<double>(queries), static_cast<double>(queries), static_cast<double>(queries)},
      kPickerStatCalls, note);

  // Memory per listed file: the run in a directory of listings against one with a single one.
  const Command lone{{PICKER_READ}, empty.path()};
  const Command many{{PICKER_READ}, matching.path()};
  run_child(many);
  PairFigures memory = run_pairs(
      options.quick ? 3 : 11, [&] { return run_child(many); }, [&] { return run_child(lone); });
  // KiB become bytes: 12000 against 2000 KiB over 100000 files gives 102.4 bytes each.
  double per_file = (memory.subject_kib.median - memory.floor_kib.median) * 1024 / crowd;
  std::snprintf(name, sizeof name, "picker, %d listings: peak memory per file", crowd);
  std::snprintf(note, sizeof note, "%.0f KiB against %.0f KiB", memory.subject_kib.median,
                memory.floor_kib.median);
  print_goal(name, {per_file, per_file, per_file}, kPickerBytesPerFile, note);
}

}  // namespace bench
