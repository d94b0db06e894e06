#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zeblo {

enum class DisplayEnd {
  kChosen,   // INFILE, MAXBAUD and SETFROM hold the user's picks
  kEscaped,  // the user left the file list with Esc: INFILE is empty
  kNoFile,   // no file could be offered (none found, no memory, no directory): INFILE empty
  kAborted,  // a signal or a screen too small ended the set-up; see abort_exit_code
};

// The set-up screen: asks for the listing, the modem's highest rate and where the user calls
// from, on the_screen through active_terminal, and leaves the answers in INFILE, MAXBAUD and
// SETFROM. The final screen stays as drawn, with the cursor visible.
DisplayEnd DISPLAY();

// After kAborted: the exit code the run ends with.
extern int abort_exit_code;

// After kNoFile: why the directory picker offered none (DirectoryStatus).
extern std::int16_t picker_status;

// The three answer lines as drawn on rows 4 to 6, the file's name uncut; empty when not asked.
extern std::array<std::string, 3> setup_answers;

}  // namespace zeblo
