#pragma once

#include "setup/setup_outcome.h"

namespace zeblo {

// Runs the set-up screen on the real terminal and gives the terminal back before returning.
SetupOutcome run_setup_screen();

// Gives the terminal back if the set-up screen still holds it, as after an exception that
// escaped it; safe at any time.
void end_setup_screen();

}  // namespace zeblo
