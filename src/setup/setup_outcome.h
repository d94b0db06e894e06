#pragma once

#include <array>
#include <string>

#include "toolkit/event.h"

namespace zeblo {

// How the set-up screen ended.
enum class SetupEnd {
  kChosen,       // INFILE, MAXBAUD and SETFROM hold the user's picks
  kEscaped,      // the user left the file list with Esc: INFILE is empty
  kNoListing,    // no file here matches the mask
  kNoMemory,     // no memory for the list of files
  kNoDirectory,  // the current directory cannot be determined or read
  kNoTerminal,   // standard input or output is no terminal, or its type cannot show the screen
  kAborted,      // a signal, a hang-up or Esc on the too-small message: see cause
};

// Everything the set-up hands back besides the settings themselves.
struct SetupOutcome {
  SetupEnd end = SetupEnd::kChosen;
  // The three answer lines as drawn on rows 4 to 6, the file's name uncut; empty when the
  // question was not reached.
  std::array<std::string, 3> answers;
  // With kAborted: why, and the signal's number when a signal was the cause.
  AbortCause cause = AbortCause::kNone;
  int signal = 0;
};

}  // namespace zeblo
