#pragma once

namespace zeblo {

// The two runs that look at last month's directory files before writing the new ones.
enum class MonthRun {
  kKeep,     // carries last month's records over into the new files
  kChanges,  // writes nothing and lists what kKeep would change
};

// Converts the listing named by INFILE as the plain run does, and carries over or lists what
// last month's files in the current directory hold. Returns the exit code.
int carry_listing(MonthRun how);

}  // namespace zeblo
