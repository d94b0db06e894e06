// `make bench`: whole runs of the built programs against floor programs built beside them, in
// alternating pairs, one line per goal with the median and the range of the pairs.
//   whole_run [--quick]
#include <cstdio>
#include <cstring>
#include <exception>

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
  print_goal("runner check: /bin/true's peak RSS", spread_of(peaks), {1280, "KiB"},
             "about 1 MiB: the runner adds nothing");
}

}  // namespace bench

int main(int argc, char** argv) {
  bench::Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") != 0) {
      std::fprintf(stderr, "usage: whole_run [--quick]\n");
      return 2;
    }
    options.quick = true;
  }
  if (options.quick) {
    bench::print_note("quick run: a few pairs on small inputs show that the benchmarks work;");
    bench::print_note("the goals are for `make bench`");
  }
  try {
    bench::print_head();
    bench::runner_check(options);
    bench::command_line_goals(options);
    bench::listing_scan_goals(options);
    bench::picker_goals(options);
    bench::fonview_goals(options);
  } catch (const std::exception& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "whole_run: %s\n", failure.what());
    return 1;
  }
  return 0;
}
