#pragma once

#include "setup/display.h"

namespace zeblo {

enum class SetupEnd {
  CHOSEN,
  ESCAPED,
  NO_FILE,
  NO_TERMINAL,  // standard input or output is no terminal, or its type is unknown
  ABORTED,      // see ABORT_EXIT_CODE
};

// Runs the set-up screen on the real terminal and gives the terminal back before returning.
SetupEnd RUN_SETUP_SCREEN();

}  // namespace zeblo
