// `make bench`: whole runs of the built programs against floor programs built beside them, in
// alternating pairs, one line per goal with the median and the range of the pairs.
//   whole_run [--quick] [SUBJECT...]
// SUBJECTs (runner, command-line, keep, scan, picker, fonview) pick the goals to measure; all by
// default.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include "goals.h"
#include "pairs.h"

namespace bench {

void runner_check(const Options& options) {
  const int runs = options.quick ? 3 : 11;
  std::vector<double> peaks;
  peaks.reserve(runs);
  for (int run = 0; run < runs; ++run) {
    peaks.push_back(static_cast<double>(run_child({{"/bin/true"}}).peak_kib));
  }
  print_goal("runner check: /bin/true's peak RSS", spread_of(peaks), kRunnerPeak,
             "about 1 MiB: the runner adds nothing");
}

}  // namespace bench

namespace {

struct Subject {
  std::string_view name;
  void (*measure)(const bench::Options&);
};

constexpr Subject kSubjects[] = {
    {"runner", bench::runner_check}, {"command-line", bench::command_line_goals},
    {"keep", bench::keep_goals},     {"scan", bench::listing_scan_goals},
    {"picker", bench::picker_goals}, {"fonview", bench::fonview_goals},
};

const Subject* subject_named(std::string_view name) {
  for (const Subject& subject : kSubjects) {
    if (subject.name == name) return &subject;
  }
  return nullptr;
}

int usage() {
  std::fprintf(stderr, "usage: whole_run [--quick] [SUBJECT...]\nsubjects:");
  for (const Subject& subject : kSubjects) {
    std::fprintf(stderr, " %.*s", static_cast<int>(subject.name.size()), subject.name.data());
  }
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bench::Options options;
  std::vector<const Subject*> chosen;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      options.quick = true;
    } else if (const Subject* subject = subject_named(argv[i])) {
      chosen.push_back(subject);
    } else {
      return usage();
    }
  }
  if (chosen.empty()) {
    for (const Subject& subject : kSubjects) chosen.push_back(&subject);
  }
  if (options.quick) {
    bench::print_note("quick run: a few pairs on small inputs show that the benchmarks work;");
    bench::print_note("the goals are for `make bench`");
  }
  try {
    bench::print_head();
    for (const Subject* subject : chosen) subject->measure(options);
  } catch (const std::exception& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "whole_run: %s\n", failure.what());
    return 1;
  }
  return 0;
}
