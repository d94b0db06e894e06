#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/month_plan.h"

namespace zeblo {

// Why a directory file of last month carries nothing over.
enum class Damage {
  kWrongSize,   // not the 200 records of a directory file
  kBadLength,   // a record holds a string longer than its field
  kUnreadable,  // the system failed to read it
};

struct DamagedFile {
  std::uint8_t batch = 0;
  Damage damage = Damage::kWrongSize;
  std::uint64_t size = 0;  // kWrongSize: the file's size in bytes
  std::size_t slot = 0;    // kBadLength: the first such record, from 0
  int error = 0;           // kUnreadable: the system's error number
};

struct LastMonthFiles {
  LastMonth last;
  // Batches where a regular file (or a link) stands as KORVANEn.FON, damaged ones included:
  // what a run replaces or takes out of the set.
  std::array<bool, kMaxBatches> present{};
  std::vector<DamagedFile> damaged;
};

// The record's strings all within their fields.
bool lengths_fit(const DIAL_DIRECTORY_RECORD& record);

// Reads KORVANE0.FON to KORVANE2.FON and finds the note files beside them, in the current
// directory. A damaged file is listed in damaged and read as absent.
LastMonthFiles read_last_month();

}  // namespace zeblo
