#pragma once

#include "setup/setup_outcome.h"

namespace zeblo {

// The set-up screen: asks for the listing, the modem's highest rate and where the user calls
// from, on the_screen() through active_terminal, and leaves the answers in INFILE, MAXBAUD and
// SETFROM. The final screen stays as drawn, with the cursor visible. Returns how it ended and
// the answer lines.
SetupOutcome DISPLAY();

}  // namespace zeblo
