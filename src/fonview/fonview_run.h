#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "fonview/cp437_text.h"

namespace zeblo {

enum FonviewStatus : int {
  kFonviewShown = 0,   // every file was shown
  kFonviewFaulty = 1,  // a file could not be read or is damaged; the others were shown
  kFonviewUsage = 2,   // an unknown option or no file
};

// Shows the files named in args (the parameters after the program name) on out, problems on
// err, and returns the exit status.
int run_fonview(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                const Cp437Text& charset);

}  // namespace zeblo
