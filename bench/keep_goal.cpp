#include <cstdio>
#include <string>

#include "goals.h"
#include "listings.h"
#include "pairs.h"

namespace bench {

namespace {

// This month's listing: last month's but for the first `changed` boards, which are new.
std::string month_listing(int boards, int changed) {
  std::string text = listing_text(boards);
  // The numbers of the first boards, 312-555-0001 on, become 773-555-0001 on: other boards.
  for (int k = 0; k < changed; ++k) {
    std::size_t at = text.find("312-555-");
    if (at == std::string::npos) break;
    text.replace(at, 3, "773");
  }
  return text;
}

}  // namespace

void keep_goals(const Options& options) {
  const int boards = options.quick ? 30 : 600;
  ScratchDir work("zeblo-keep");
  const std::string months[] = {work / "CBBS0589.NAM", work / "CBBS0689.NAM"};
  if (!write_file(months[0], listing_text(boards)) ||
      !write_file(months[1], month_listing(boards, boards / 20))) {
    fail("cannot write the listings");
  }
  ScratchDir keep_dir("zeblo-keep");
  ScratchDir plain_dir("zeblo-keep");
  // Notes on a few boards, so that each month some move and some go aside.
  for (int note = 1; note <= 200; note += 20) {
    std::string name = "KORVANE0." + std::to_string(note);
    if (!write_file(keep_dir / name, "a note\r\n")) fail("cannot write " + name);
  }
  // Each run alternates between the two months, over three files left by the run before it.
  int keep_month = 0;
  int plain_month = 0;
  auto keep = [&] {
    keep_month ^= 1;
    return run_child({{ZEBLO_BINARY, "--keep", months[keep_month], "2400"}, keep_dir.path()});
  };
  auto plain = [&] {
    plain_month ^= 1;
    return run_child({{ZEBLO_BINARY, months[plain_month], "2400"}, plain_dir.path()});
  };
  keep();
  plain();

  PairFigures figures = run_pairs(options.quick ? 4 : 301, keep, plain);
  char note[128];
  std::snprintf(note, sizeof note, "--keep %.2f ms, plain %.2f ms", figures.subject_ms.median,
                figures.floor_ms.median);
  print_goal("--keep, 600 entries over three files: wall time", figures.time_ratio, kKeepTime,
             note);
  std::snprintf(note, sizeof note, "--keep %.0f KiB, plain %.0f KiB", figures.subject_kib.median,
                figures.floor_kib.median);
  print_goal("--keep, 600 entries over three files: peak RSS", figures.peak_ratio, kKeepPeak, note);
}

}  // namespace bench
