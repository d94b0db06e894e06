#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "goals.h"
#include "listings.h"
#include "pairs.h"

namespace bench {

namespace {

void require_files(const ScratchDir& dir) {
  for (const char* name : {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"}) {
    struct stat st {};
    if (::stat((dir / name).c_str(), &st) != 0 || st.st_size != off_t{200} * 118) {
      fail(dir / name + " was not written");
    }
  }
}

// The medians behind a ratio, for the note after its goal.
std::string medians(const char* versus, const Spread& subject, const Spread& floor, int decimals,
                    const char* unit) {
  char text[128];
  std::snprintf(text, sizeof text, "zeblo %.*f %s, %s %.*f %s", decimals, subject.median, unit,
                versus, decimals, floor.median, unit);
  return text;
}

}  // namespace

void command_line_goals(const Options& options) {
  ScratchDir work("zeblo-command-line");
  const std::string listing = work / "CBBS0589.NAM";
  if (!write_file(listing, listing_text(600))) fail("cannot write " + listing);
  ScratchDir zeblo_dir("zeblo-command-line");
  ScratchDir floor_dir("zeblo-command-line");
  const Command zeblo{{ZEBLO_BINARY, listing, "2400"}, zeblo_dir.path()};
  const Command floor{{COMMAND_LINE_FLOOR, listing}, floor_dir.path()};

  // A first run of each leaves last month's files behind, so every timed run replaces them as
  // a monthly run does: through a temporary file and a rename.
  run_child(zeblo);
  run_child(floor);
  require_files(zeblo_dir);
  require_files(floor_dir);

  PairFigures figures = run_pairs(
      options.quick ? 5 : 301, [&] { return run_child(zeblo); }, [&] { return run_child(floor); });
  print_goal("command line, 600 entries: wall time", figures.time_ratio, kCommandLineTime,
             medians("floor", figures.subject_ms, figures.floor_ms, 2, "ms"));
  print_goal("command line, 600 entries: peak RSS", figures.peak_ratio, kCommandLinePeak,
             medians("floor", figures.subject_kib, figures.floor_kib, 0, "KiB"));

  // Linking the C++ runtime in pays while zeblo beats its build with the shared runtime.
  ScratchDir shared_dir("zeblo-command-line");
  const Command shared{{ZEBLO_SHARED_RUNTIME_BINARY, listing, "2400"}, shared_dir.path()};
  run_child(shared);
  figures = run_pairs(
      options.quick ? 3 : 101, [&] { return run_child(zeblo); }, [&] { return run_child(shared); });
  print_goal("static C++ runtime against shared: wall time", figures.time_ratio, kStaticRuntime,
             medians("shared", figures.subject_ms, figures.floor_ms, 2, "ms"));
  print_goal("static C++ runtime against shared: peak RSS", figures.peak_ratio, kStaticRuntime,
             medians("shared", figures.subject_kib, figures.floor_kib, 0, "KiB"));
}

}  // namespace bench
