#pragma once

#include <optional>

#include "convert/listing_reader.h"

namespace zeblo {

// The whole program: chooses the mode from the parameters, gathers the settings, reads the
// listing once and writes one directory file per batch. Standard output is closed at the end,
// and a line that could not be written makes the run a failure. Returns the exit code.
int run(int argc, char** argv);

// Converts the listing named by INFILE with the current settings and reports on standard
// error. Returns the exit code.
int convert_listing();

// Says why a listing could not be read, if it could not. Returns the exit code then.
std::optional<int> report_listing_failure(const ListingResult& listing);

}  // namespace zeblo
