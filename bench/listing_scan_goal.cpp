/*
 * Times zeblo on a long listing against a floor that counts its lines, and holds zeblo's peak
 * memory to a fixed bound. The listing is written first, then one untimed run of each program is
 * checked against what was written, and only then do the timed pairs run.
 */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "goals.h"
#include "listings.h"
#include "pairs.h"

namespace bench {

void listing_scan_goals(const Options& options) {
  const std::uint64_t mib = options.quick ? 16 : 1024;
  ScratchDir work("zeblo-scan");
  const std::string listing = work / "CBBS0589.NAM";
  const std::uint64_t lines = write_long_listing(listing, mib << 20, 600);
  if (lines == 0) fail("cannot write " + listing);
  const Command zeblo{{ZEBLO_BINARY, listing, "2400"}, work.path()};
  const Command floor{{SCAN_FLOOR, listing}, work.path(), work / "lines"};

  // The first runs bring the file into the page cache and check that both read all of it.
  run_child(zeblo);
  run_child(floor);
  std::ifstream counted(work / "lines");
  std::uint64_t floor_lines = 0;
  counted >> floor_lines;
  if (floor_lines != lines) fail("the floor counted " + std::to_string(floor_lines) + " lines");
  // Opened at its end, so tellg() gives the size: 200 records of 118 bytes, 23600. A missing file
  // gives -1 and fails the same check.
  std::ifstream last(work / "KORVANE2.FON", std::ios::binary | std::ios::ate);
  if (last.tellg() != std::streamoff{200} * 118) fail("zeblo did not find the 600 entries");

  PairFigures figures = run_pairs(
      options.quick ? 3 : 21, [&] { return run_child(zeblo); }, [&] { return run_child(floor); });
  char name[64];
  char note[96];
  std::snprintf(name, sizeof name, "listing scan, %llu MiB: wall time",
                static_cast<unsigned long long>(mib));
  // Bytes divided by 1e3 and by milliseconds are millions of bytes per second: 16 MiB in 10 ms is
  // about 1678 MB/s.
  std::snprintf(note, sizeof note, "zeblo %.0f ms, floor %.0f ms (%.0f MB/s)",
                figures.subject_ms.median, figures.floor_ms.median,
                static_cast<double>(mib << 20) / 1e3 / figures.subject_ms.median);
  print_goal(name, figures.time_ratio, kScanTime, note);
  std::snprintf(name, sizeof name, "listing scan, %llu MiB: zeblo's peak RSS",
                static_cast<unsigned long long>(mib));
  // Passes the KiB figures, not the ratio, because this goal is an absolute amount.
  print_goal(name, figures.subject_kib, kScanPeak);
}

}  // namespace bench
