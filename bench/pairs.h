#pragma once

// Side-by-side runs for `make bench`: a program against the floor it is held to, in alternating
// pairs within one process, each child measured on its own, and one line per goal:
//   name   median  [min .. max]   at most GOAL   met
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// One run of a program: its wall time and its own peak resident memory.
struct Sample {
  double seconds = 0;
  long peak_kib = 0;
};

struct Command {
  std::vector<std::string> argv;     // argv[0] is the program's path
  std::string dir = ".";             // where it runs
  std::string output = "/dev/null";  // its standard output
};

// Runs command twice through the run_child helper: once for the wall time, once traced for the
// peak memory of the child alone (VmHWM, read at its exit). A run that fails to exit with 0
// ends the benchmark: its figures would mean nothing.
Sample run_child(const Command& command);

// The median and the range of a set of figures.
struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
};
Spread spread_of(std::vector<double> values);

struct PairFigures {
  Spread time_ratio;  // subject / floor, pair by pair
  Spread peak_ratio;
  Spread subject_ms;
  Spread floor_ms;
  Spread subject_kib;
  Spread floor_kib;
};

// Runs subject and floor `pairs` times each. The two runs of a pair follow each other, taking
// turns at going first, so both see the same machine; the ratios are taken within each pair.
PairFigures run_pairs(int pairs, const std::function<Sample()>& subject,
                      const std::function<Sample()>& floor);

// An upper bound and the unit of the figures: "x" for a ratio, else an amount such as "KiB".
struct Goal {
  double at_most = 0;
  std::string_view unit = "x";
};

void print_head();
// One goal's line, with a note (the absolute figures, say) after it. Returns whether it is met.
bool print_goal(std::string_view name, const Spread& figures, const Goal& goal,
                std::string_view note = {});
// A line of information that has no goal.
void print_note(std::string_view text);

// A fresh directory under TMPDIR, removed with everything in it.
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view stem = "zeblo-bench");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Ends the benchmark with a message: throws Failure, so that the scratch directories on the
// way out are removed, the large listing among them.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void fail(const std::string& message);

}  // namespace bench
