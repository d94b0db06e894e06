#pragma once

#include <span>
#include <string_view>

#include "base/outside_text.h"
#include "base/text_output.h"

namespace zeblo {

enum FonviewStatus : int {
  kFonviewShown = 0,   // every file was shown
  kFonviewFaulty = 1,  // a file could not be read or is damaged, or the output failed
  kFonviewUsage = 2,   // an unknown option or no file
};

// Shows the files named in args (the parameters after the program name) on out, problems on
// err, and returns the exit status. It stops at the first failure of out, which the caller
// reports when it closes the stream.
int run_fonview(std::span<const std::string_view> args, TextOutput& out, TextOutput& err,
                const Cp437Text& charset);

}  // namespace zeblo
