/*
 * Storage for one batch of records, and the naming of batch files.
 */
#include "convert/phone_directory.h"

namespace zeblo {

std::array<DIAL_DIRECTORY_RECORD, kDirectorySlots> QDIR;

std::string fon_file_name(std::uint8_t batch) {
  return std::string("KORVANE") + static_cast<char>('0' + batch) + ".FON";
}

}  // namespace zeblo
