#pragma once

#include <optional>

#include "convert/directory_lock.h"

namespace zeblo {

// Takes the current directory for a run that changes it: waits for another run there (and
// says so after a second), clears what killed runs left and settles a killed --keep run, with
// a line saying what was done. Returns the exit code when the run must stop here.
std::optional<int> hold_directory(DirectoryLock& directory);

}  // namespace zeblo
