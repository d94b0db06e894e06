#pragma once

#include <optional>

#include "setup/setup_outcome.h"

namespace zeblo {

// Says how the set-up screen ended, once the terminal is back: the three answer lines on
// standard output after a complete set-up whose screen has gone, else the reason nothing will
// be converted. Returns the exit code when the run ends here; nothing when the conversion goes
// on.
std::optional<int> report_setup(const SetupOutcome& outcome);

// For an exception that escaped the run: gives the terminal back, says so in one line on
// standard error with what (which may be null), and returns the exit code. Allocates nothing,
// since the exception may be that memory ran out.
int report_escaped_exception(const char* what);

}  // namespace zeblo
