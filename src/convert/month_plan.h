#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "convert/month_carry.h"
#include "convert/note_numbers.h"
#include "convert/phone_directory.h"

namespace zeblo {

using DirectoryRecords = std::array<DIAL_DIRECTORY_RECORD, kDirectorySlots>;

// Which note files stand beside one directory file, by number.
using NoteFiles = std::bitset<kLastNoteNumber + 1>;

// What last month's run and the caller's program left in the directory.
struct LastMonth {
  // The directory files, batch by batch: nothing where a file is absent or damaged.
  std::array<std::optional<DirectoryRecords>, kMaxBatches> files;
  std::array<NoteFiles, kMaxBatches> notes;
};

// A slot of a directory file: its batch and the slot counted from 0.
struct SlotPlace {
  std::uint8_t batch = 0;
  std::uint8_t slot = 0;
  bool operator==(const SlotPlace&) const = default;
};

enum class BoardKind { kNew, kGone, kChanged };

// A board that is new, gone or changed since last month.
struct BoardEvent {
  BoardKind kind = BoardKind::kNew;
  SlotPlace place;      // in the new files; for a gone board, in last month's
  SlotPlace old_place;  // a changed board's place last month
  BoardChanges changes;
};

struct MonthCounts {
  std::size_t added = 0;
  std::size_t gone = 0;
  std::size_t changed = 0;  // counted among the carried ones too
  std::size_t carried = 0;  // boards found in last month's files
};

// A note file that must go elsewhere: to another number or file, or, with no target, into
// the folder of gone boards' notes under its own name.
struct NoteMove {
  NoteFile from;
  std::optional<NoteFile> to;
};

struct MonthPlan {
  std::vector<DirectoryRecords> files;  // the new directory files, batch by batch
  // The new and changed boards in their new order, then the gone ones in last month's.
  std::vector<BoardEvent> events;
  MonthCounts counts;
  std::vector<NoteMove> moves;
};

// Whether last month's file of this batch is taken out of the set: the new month has no
// batch for it.
bool is_retired(const LastMonth& last, const MonthPlan& plan, std::uint8_t batch);

// Converts the count entries of KORVANEDIR batch by batch, as every run does, and carries
// over what last month's records of the same boards hold. Every new file's note numbers are
// 1 to 200, each once; a board's note file goes with it, and every other note file beside a
// directory file that is written or retired goes with the gone boards' notes.
MonthPlan plan_month(const LastMonth& last, std::uint16_t count, std::uint8_t setfrom);

}  // namespace zeblo
