#pragma once

// The goals that `make bench` measures, one function per subject; each prints its own lines.
// A new goal is a function here, its file in bench/, and a line in whole_run.cpp's main.
namespace bench {

struct Options {
  bool quick = false;  // a few pairs on small inputs: shows that the benchmark works, no more
};

// /bin/true through the runner: its peak RSS shows that nothing of the harness is inherited.
void runner_check(const Options& options);

// `zeblo LISTING 2400` on a 600-entry listing against a program doing only its file work, and
// against zeblo built with the shared C++ runtime.
void command_line_goals(const Options& options);

// `zeblo LISTING 2400` on a listing of long lines against reading it and finding line ends.
void listing_scan_goals(const Options& options);

// The directory picker's start among many other files, against reading the directory and
// stating the matches; its stat calls; and its memory per listed file.
void picker_goals(const Options& options);

// fonview on 1,000 directory files, as a table and as CSV, against a stdio program that prints
// the same bytes.
void fonview_goals(const Options& options);

}  // namespace bench
