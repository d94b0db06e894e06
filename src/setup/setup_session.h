#pragma once

#include "setup/display.h"

namespace zeblo {

enum class SetupEnd {
  kChosen,
  kEscaped,
  kNoFile,
  kNoTerminal,  // standard input or output is no terminal, or its type is unknown
  kAborted,     // see abort_exit_code
};

// Runs the set-up screen on the real terminal and gives the terminal back before returning.
SetupEnd run_setup_screen();

}  // namespace zeblo
