/*
 * Runs programs through a helper process, gathers their time and peak memory in pairs, and prints
 * the medians against the goals. run_pairs() calls back into run_child(), which starts the helper
 * once for time and once for memory; spread_of() then reduces the figures to what print_goal()
 * shows. A failed run throws out of all of this, so no goal line is printed from partial figures.
 */
#include "pairs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace bench {

namespace {

constexpr int kNameWidth = 44;

std::string format(double value, std::string_view unit) {
  char text[48];
  if (unit == "x") {
    std::snprintf(text, sizeof text, "%.2fx", value);
  } else {
    std::snprintf(text, sizeof text, value < 100 ? "%.1f %.*s" : "%.0f %.*s", value,
                  static_cast<int>(unit.size()), unit.data());
  }
  return text;
}

// What the helper reports of its child; exact is false when the peak is only the rough figure.
struct Report {
  double seconds = 0;
  long peak_kib = 0;
  bool exact = false;
};

// The helper takes an optional --memory, the directory, the output file and then the command
// itself. It answers on its standard output with four fields: exit code, seconds, peak KiB and
// whether the peak is exact.
Report run_once(const Command& command, bool memory) {
  std::vector<std::string> args = {RUN_CHILD_BINARY};
  if (memory) args.emplace_back("--memory");
  args.insert(args.end(), {command.dir, command.output});
  args.insert(args.end(), command.argv.begin(), command.argv.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // These pointers lead into the strings of args, which must not change or go away until the spawn
  // is done.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) fail("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  pid_t pid = 0;
  int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent's copy of the write end is closed next; while it stayed open, the read loop below
  // would never see the end of the pipe.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (error != 0) fail("cannot start " + args[0]);

  // Read to the end before waiting, so the helper cannot block on a full pipe while this process
  // waits for it.
  std::string text;
  char chunk[256];
  for (ssize_t got = 0; (got = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);

  int exit_code = -1;
  int exact = 0;
  Report report;
  // Two failures are told apart: here the helper itself failed or gave fewer than four fields;
  // below, the helper worked but the measured program did not exit with 0.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(text.c_str(), "%d %lf %ld %d", &exit_code, &report.seconds, &report.peak_kib,
                  &exact) != 4) {
    fail("run_child did not report on " + command.argv[0]);
  }
  if (exit_code != 0) {
    fail(command.argv[0] + " ended with " + std::to_string(exit_code) + " in " + command.dir);
  }
  report.exact = exact != 0;
  return report;
}

// Shared by all calls of run_child(), so the note about tracing is printed once per process.
bool warned_rough = false;

}  // namespace

void fail(const std::string& message) {
  throw Failure(message);
}

Sample run_child(const Command& command) {
  // Timed without tracing; the memory from a second, traced run.
  Sample sample;
  sample.seconds = run_once(command, false).seconds;
  Report memory = run_once(command, true);
  sample.peak_kib = memory.peak_kib;
  if (!memory.exact && !warned_rough) {
    warned_rough = true;
    print_note("this machine does not allow tracing: peak memory is the rough figure of wait4");
  }
  return sample;
}

// Takes a copy, as sorting would otherwise reorder the caller's figures. An even count averages
// the middle two: 1, 2, 4, 8 gives 3. No values give all zeros.
Spread spread_of(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

PairFigures run_pairs(int pairs, const std::function<Sample()>& subject,
                      const std::function<Sample()>& floor) {
  std::vector<double> time_ratio;
  std::vector<double> peak_ratio;
  std::vector<double> subject_ms;
  std::vector<double> floor_ms;
  std::vector<double> subject_kib;
  std::vector<double> floor_kib;
  for (int pair = 0; pair < pairs; ++pair) {
    Sample s;
    Sample f;
    if (pair % 2 == 0) {
      s = subject();
      f = floor();
    } else {
      f = floor();
      s = subject();
    }
    // The median of these ratios need not equal the ratio of the two medians: times of 2/1, 3/3
    // and 10/4 have a median ratio of 2, while the medians give 3/3 = 1.
    time_ratio.push_back(s.seconds / f.seconds);
    peak_ratio.push_back(static_cast<double>(s.peak_kib) / static_cast<double>(f.peak_kib));
    subject_ms.push_back(s.seconds * 1e3);
    floor_ms.push_back(f.seconds * 1e3);
    subject_kib.push_back(static_cast<double>(s.peak_kib));
    floor_kib.push_back(static_cast<double>(f.peak_kib));
  }
  return {spread_of(time_ratio), spread_of(peak_ratio),  spread_of(subject_ms),
          spread_of(floor_ms),   spread_of(subject_kib), spread_of(floor_kib)};
}

void print_head() {
  std::printf("%-*s %10s  %-24s %-18s\n", kNameWidth, "goal", "median", "[min .. max]", "goal");
}

bool print_goal(std::string_view name, const Spread& figures, const Goal& goal,
                std::string_view note) {
  // The median alone decides, and a figure equal to the bound still meets it; min and max are
  // shown for information.
  bool met = figures.median <= goal.at_most;
  std::string range =
      "[" + format(figures.min, goal.unit) + " .. " + format(figures.max, goal.unit) + "]";
  std::string bound = "at most " + format(goal.at_most, goal.unit);
  // The name and note are string views that need not end in a null byte, so their lengths are
  // passed as precisions.
  std::printf("%-*.*s %10s  %-24s %-18s %-6s %.*s\n", kNameWidth, static_cast<int>(name.size()),
              name.data(), format(figures.median, goal.unit).c_str(), range.c_str(), bound.c_str(),
              met ? "met" : "MISSED", static_cast<int>(note.size()), note.data());
  std::fflush(stdout);
  return met;
}

void print_note(std::string_view text) {
  std::printf("  %.*s\n", static_cast<int>(text.size()), text.data());
  std::fflush(stdout);
}

ScratchDir::ScratchDir(std::string_view stem) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  // mkdtemp() replaces the XXXXXX in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a directory in " + pattern);
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code, remove_all() does not throw on a file system error; an exception leaving
  // this destructor would end the program, even while a Failure is on its way to its handler.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace bench
