#pragma once

namespace zeblo {

// Exit codes. A failing write or read exits with its error number instead (101 for a full
// disk), as the "Runtime error" line says.
enum ExitStatus : int {
  kExitDone = 0,          // converted, or help or version shown
  kExitIncomplete = 1,    // nothing or not everything was converted
  kExitUsage = 2,         // the command line or the terminal does not allow a run
  kExitSoftware = 70,     // an exception escaped: a fault of the program (EX_SOFTWARE)
  kExitSignalBase = 128,  // plus the number of the signal that ended the set-up screen
};

}  // namespace zeblo
