#pragma once

#include <cstdint>

namespace zeblo {

// Batch counters of the run: full batches of 200, the size of the last partial one, and the
// full batch being written.
extern std::uint8_t NUMTIMES;
extern std::uint8_t LEFTOVER;
extern std::uint8_t I;

// The whole program: chooses the mode from the parameters, gathers the settings, reads the
// listing once and writes one directory file per batch. Returns the exit code.
int run(int argc, char** argv);

// Converts the listing named by INFILE with the current settings and reports on standard
// error. Returns the exit code.
int convert_listing();

}  // namespace zeblo
