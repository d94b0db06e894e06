#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/record/directory_record.h"

namespace zeblo {

// A phone directory file: 200 records, no header.
inline constexpr std::size_t kDirectorySlots = 200;
inline constexpr std::size_t kDirectoryFileSize = kRecordSize * kDirectorySlots;
inline constexpr std::size_t kLastRecordOffset = kDirectoryFileSize - kRecordSize;

// A run writes at most this many files, KORVANE0.FON to KORVANE2.FON: the listing table's 600
// entries, 200 to a file.
inline constexpr std::uint8_t kMaxBatches = 3;

// One file's worth of records; slot 1 of the Pascal-style numbering is index 0.
extern std::array<DIAL_DIRECTORY_RECORD, kDirectorySlots> QDIR;

// "KORVANE" + the batch number as one digit + ".FON".
std::string fon_file_name(std::uint8_t batch);

}  // namespace zeblo
