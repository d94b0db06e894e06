#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zeblo {

enum class DisplayEnd {
  CHOSEN,   // INFILE, MAXBAUD and SETFROM hold the user's picks
  ESCAPED,  // the user left the file list with Esc: INFILE is empty
  NO_FILE,  // no file could be offered (none found, no memory, no directory): INFILE empty
  ABORTED,  // a signal or a screen too small ended the set-up; see ABORT_EXIT_CODE
};

// The set-up screen: asks for the listing, the modem's highest rate and where the user calls
// from, on SCREEN through ACTIVE_TERMINAL, and leaves the answers in INFILE, MAXBAUD and
// SETFROM. The final screen stays as drawn, with the cursor visible.
DisplayEnd DISPLAY();

// After ABORTED: the exit code the run ends with.
extern int ABORT_EXIT_CODE;

// After NO_FILE: why the directory picker offered none (DIRECTORY_STATUS).
extern std::int16_t PICKER_STATUS;

// The three answer lines as drawn on rows 4 to 6, the file's name uncut; empty when not asked.
extern std::array<std::string, 3> SETUP_ANSWERS;

}  // namespace zeblo
