#pragma once

#include <array>
#include <string>

#include "toolkit/event.h"

namespace zeblo {

// How the set-up screen ended.
enum class SetupEnd {
  kChosen,            // INFILE, MAXBAUD and SETFROM hold the user's picks
  kEscaped,           // the user left the file list with Esc: INFILE is empty
  kNoListing,         // no file here matches the mask
  kNoMemory,          // no memory for the list of files
  kNoDirectory,       // the current directory cannot be determined or read
  kNoTerminal,        // standard input or output is no terminal, or TERM is not set
  kUnusableTerminal,  // TERM names a type that cannot show the screen: see terminal_type
  kAborted,           // a signal, a hang-up or Esc on the too-small message: see cause
};

// What the terminal shows once the set-up has given it back.
enum class FinalScreen {
  kGone,   // the terminal's own page is back: the answers must be printed to stay in view
  kStays,  // there is no alternate screen: the set-up's last screen stays, answers and all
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
  FinalScreen final_screen = FinalScreen::kGone;
  std::string terminal_type;  // with kUnusableTerminal: the type TERM names, as it stands
};

}  // namespace zeblo
