// Times whole runs: `zeblo LISTING 2400` against the bare writer, each in a fresh directory,
// alternating so that both see the same disk and cache. Reports median wall time and peak
// resident memory of each and their ratios.
//   whole_run ZEBLO BARE_WRITER LISTING [RUNS]
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Sample {
  double seconds;
  long peak_kib;
};

Sample run_once(const std::vector<std::string>& argv) {
  char pattern[] = "/tmp/zeblo-bench-XXXXXX";
  std::string dir = mkdtemp(pattern);
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &end);
  std::filesystem::remove_all(dir);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "whole_run: %s failed\n", argv[0].c_str());
    exit(1);
  }
  double seconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                   static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  return {seconds, usage.ru_maxrss};
}

template <class T>
T median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: whole_run ZEBLO BARE_WRITER LISTING [RUNS]\n");
    return 2;
  }
  std::string listing = std::filesystem::absolute(argv[3]).string();
  int runs = argc > 4 ? atoi(argv[4]) : 101;
  std::vector<double> zeblo_time, bare_time;
  std::vector<long> zeblo_peak, bare_peak;
  for (int i = 0; i < runs; ++i) {
    Sample z = run_once({std::filesystem::absolute(argv[1]).string(), listing, "2400"});
    Sample b = run_once({std::filesystem::absolute(argv[2]).string()});
    zeblo_time.push_back(z.seconds);
    zeblo_peak.push_back(z.peak_kib);
    bare_time.push_back(b.seconds);
    bare_peak.push_back(b.peak_kib);
  }
  double zt = median(zeblo_time), bt = median(bare_time);
  long zp = median(zeblo_peak), bp = median(bare_peak);
  printf("whole run, median of %d    wall time    peak memory\n", runs);
  printf("  zeblo %-22s %8.2f ms  %8ld KiB\n", "LISTING 2400", zt * 1e3, zp);
  printf("  bare writer %-16s %8.2f ms  %8ld KiB\n", "", bt * 1e3, bp);
  printf("  ratio %-22s %8.2fx   %8.2fx\n", "", zt / bt,
         static_cast<double>(zp) / static_cast<double>(bp));
  return 0;
}
