#pragma once

// The goals that `make bench` measures, one function per subject; each prints its own lines.
// A new goal is a function here, its file in bench/, and a line in whole_run.cpp's main.
#include "pairs.h"

namespace bench {

// The figures each goal is held to: a ratio against its floor unless a unit is given.
inline constexpr Goal kRunnerPeak{1280, "KiB"};
inline constexpr Goal kCommandLineTime{1.10};
inline constexpr Goal kCommandLinePeak{1.25};
inline constexpr Goal kStaticRuntime{1.0};  // time and memory, against the shared runtime
inline constexpr Goal kKeepTime{1.5};       // against a plain run of the same month
inline constexpr Goal kKeepPeak{1.5};
inline constexpr Goal kScanTime{2.0};
inline constexpr Goal kScanPeak{2048, "KiB"};
inline constexpr Goal kPickerTime{1.5};
inline constexpr Goal kPickerStatCalls{20, "calls"};
inline constexpr Goal kPickerBytesPerFile{100, "bytes"};
inline constexpr Goal kFonviewTime{1.3};

struct Options {
  bool quick = false;  // a few pairs on small inputs: shows that the benchmark works, no more
};

// /bin/true through the runner: its peak RSS shows that nothing of the harness is inherited.
void runner_check(const Options& options);

// `zeblo LISTING 2400` on a 600-entry listing against a program doing only its file work, and
// against zeblo built with the shared C++ runtime.
void command_line_goals(const Options& options);

// `zeblo --keep LISTING 2400` on 600 entries over last month's three files and some notes,
// against a plain run of the same listings.
void keep_goals(const Options& options);

// `zeblo LISTING 2400` on a listing of long lines against reading it and finding line ends.
void listing_scan_goals(const Options& options);

// The directory picker's start among many other files, against reading the directory and
// stating the matches; its stat calls; and its memory per listed file.
void picker_goals(const Options& options);

// fonview on 1,000 directory files, as a table and as CSV, against a stdio program that prints
// the same bytes.
void fonview_goals(const Options& options);

}  // namespace bench
