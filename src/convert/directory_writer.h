#pragma once

#include <cstdint>
#include <string>

#include "convert/file_replacement.h"

namespace zeblo {

// Writes the 200 records of QDIR to path, as replace_file puts any file in place. A failure
// is reported at the offset of the first record that is not whole on the disk, and one once
// the records are all written at the offset of the last one.
WriteResult write_directory_file(const std::string& path);

// Writes QDIR as KORVANEn.FON for batch n in the current directory.
WriteResult WRITE_QFONFILE(std::uint8_t batch);

}  // namespace zeblo
