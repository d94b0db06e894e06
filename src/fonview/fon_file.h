#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/phone_directory.h"

namespace zeblo {

enum class FonStatus {
  READ,         // every record is sound
  CANNOT_READ,  // the file could not be opened or read
  DAMAGED,      // not whole records, or a string longer than its field
};

struct FonFile {
  FonStatus status = FonStatus::READ;
  std::vector<DIAL_DIRECTORY_RECORD> records;  // slot 1 first; empty unless READ
  std::string problem;                         // what is wrong, naming the record
};

// The records held in a file's bytes. A file with any fault yields no records, so a listing
// never shows half a file.
FonFile PARSE_FON_BYTES(std::string_view bytes);

// The same for a file on disk; a file that cannot be read names the system's reason.
FonFile READ_FON_FILE(const std::string& path);

// True for a slot that holds an entry: a name or a number.
bool SLOT_USED(const DIAL_DIRECTORY_RECORD& record);

}  // namespace zeblo
