// Runs one program and prints how long it ran or how much memory it held:
//   run_child [--memory] DIR OUTPUT PROGRAM [ARG...]
// prints "EXIT SECONDS PEAK_KIB EXACT" on one line. The program runs in DIR with its standard
// output going to OUTPUT (created or truncated) and its standard input from /dev/null.
//
// A plain run gives the wall time, from just before the program is started to its end. Its
// peak from wait4 is rough: Linux hands a process's peak on across exec (so this runner is
// static and allocates nothing, to stay smaller than anything it measures), and it reads the
// per-CPU memory counters without adding up what each CPU holds back, up to 128 KiB off.
//
// With --memory the program runs traced and is held at its exit, where VmHWM of its own
// address space is read: exact, and nothing inherited. EXACT is 1 then, or 0 where tracing is
// not allowed and the rough figure stands in. The stops make SECONDS meaningless there.
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// VmHWM of a live process in KiB, or -1.
long high_water_kib(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  static char text[4096];
  ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return -1;
  text[got] = '\0';
  const char* line = strstr(text, "VmHWM:");
  return line != nullptr ? std::strtol(line + 6, nullptr, 10) : -1;
}

[[noreturn]] void exec_child(const char* output, bool traced, char** argv) {
  int in = open("/dev/null", O_RDONLY);
  int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
  close(in);
  close(out);
  // Without tracing the program still runs; the parent then falls back to the rough peak.
  if (traced) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  execv(argv[0], argv);
  _exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  bool memory = argc > 1 && std::strcmp(argv[1], "--memory") == 0;
  int first = memory ? 2 : 1;
  if (argc < first + 3) {
    std::fprintf(stderr, "usage: run_child [--memory] DIR OUTPUT PROGRAM [ARG...]\n");
    return 2;
  }
  if (chdir(argv[first]) != 0) {
    std::perror(argv[first]);
    return 2;
  }

  double start = now();
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) exec_child(argv[first + 1], memory, argv + first + 2);

  long peak = -1;
  bool attached = false;
  int status = 0;
  rusage usage{};
  for (;;) {
    if (wait4(pid, &status, 0, &usage) < 0) continue;
    if (!WIFSTOPPED(status)) break;
    int signal = WSTOPSIG(status);
    if (!attached && signal == SIGTRAP) {
      // The stop after exec: from here on the program is held once more, at its exit.
      attached = true;
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
      signal = 0;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = high_water_kib(pid);
      signal = 0;
    }
    ptrace(PTRACE_CONT, pid, nullptr, signal);
  }
  double seconds = now() - start;

  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  bool exact = peak >= 0;
  std::printf("%d %.9f %ld %d\n", code, seconds, exact ? peak : usage.ru_maxrss, exact ? 1 : 0);
  return 0;
}
