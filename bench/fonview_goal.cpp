/*
 * Times fonview against its floor on the same directory files, first as a table and then as CSV.
 * One run of zeblo makes three files, which are copied under many names so that the work outweighs
 * starting a process. Both programs first write to real files that must match byte for byte; after
 * that their output goes to /dev/null and the timed pairs begin.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "goals.h"
#include "listings.h"
#include "pairs.h"

namespace bench {

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

void fonview_goals(const Options& options) {
  const int files = options.quick ? 30 : 1000;
  ScratchDir work("zeblo-fonview");
  const std::string listing = work / "CBBS0589.NAM";
  if (!write_file(listing, listing_text(600))) fail("cannot write " + listing);
  run_child({{ZEBLO_BINARY, listing, "2400"}, work.path()});
  // The three files zeblo wrote, again and again, under names of their own.
  std::vector<std::string> names;
  // Copies take turns by k % 3, so D0004.FON is a copy of KORVANE1.FON. The names are kept without
  // a directory because both commands run inside the scratch directory.
  for (int k = 0; k < files; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "D%04d.FON", k);
    std::filesystem::copy_file(work / ("KORVANE" + std::to_string(k % 3) + ".FON"), work / name);
    names.emplace_back(name);
  }

  for (bool csv : {false, true}) {
    Command fonview{{FONVIEW_BINARY}, work.path(), work / "fonview.out"};
    Command floor{{FONVIEW_FLOOR}, work.path(), work / "floor.out"};
    for (Command* command : {&fonview, &floor}) {
      // The option has to go in before the names: the floor looks for it in argv[1] alone.
      if (csv) command->argv.emplace_back("--csv");
      command->argv.insert(command->argv.end(), names.begin(), names.end());
    }
    // The floor must print exactly what fonview prints, or the ratio means nothing.
    run_child(fonview);
    run_child(floor);
    if (file_text(work / "fonview.out") != file_text(work / "floor.out")) {
      fail("the fonview floor does not print what fonview prints");
    }
    fonview.output = floor.output = "/dev/null";
    PairFigures figures = run_pairs(
        options.quick ? 3 : 51, [&] { return run_child(fonview); },
        [&] { return run_child(floor); });
    char name[80];
    char note[96];
    std::snprintf(name, sizeof name, "fonview, %d files%s: wall time", files, csv ? ", --csv" : "");
    std::snprintf(note, sizeof note, "fonview %.1f ms, floor %.1f ms", figures.subject_ms.median,
                  figures.floor_ms.median);
    print_goal(name, figures.time_ratio, kFonviewTime, note);
  }
}

}  // namespace bench
