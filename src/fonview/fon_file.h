#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/directory_record.h"

namespace zeblo {

enum class FonStatus {
  kRead,        // every record is sound
  kCannotRead,  // the file could not be opened or read
  kDamaged,     // not whole records, or a string longer than its field
};

struct FonFile {
  FonStatus status = FonStatus::kRead;
  std::vector<DIAL_DIRECTORY_RECORD> records;  // slot 1 first; empty unless kRead
  std::string problem;                         // what is wrong, naming the record
};

// The records held in a file's bytes. A file with any fault yields no records, so a listing
// never shows half a file.
FonFile parse_fon_bytes(std::string_view bytes);

// The same for a file on disk; a file that cannot be read names the system's reason.
FonFile read_fon_file(const std::string& path);

// True for a slot that holds an entry: a name or a number.
bool slot_used(const DIAL_DIRECTORY_RECORD& record);

}  // namespace zeblo
