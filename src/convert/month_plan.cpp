/*
 * Works out a whole month's change in memory: the new directory files, what became of the boards,
 * and where the note files go. plan_month converts the listing first, pairs its boards with last
 * month's, then lets carry_batch fill one new file at a time while Carrying records which old
 * boards and notes have been used. What remains unused is known only after the last batch, and
 * becomes the gone boards and their notes. KORVANEDIR must already hold the listing, and each
 * conversion leaves its batch in the shared QDIR.
 */
#include "convert/month_plan.h"

#include "convert/entry_conversion.h"
#include "convert/listing_reader.h"

namespace zeblo {

namespace {

// The slot of each note number in a file that holds it first: the one whose note file it is.
using NoteOwners = std::array<std::optional<std::uint8_t>, kLastNoteNumber + 1>;

// Slots go upward and a filled entry stays, so of slots 3 and 7 both holding note 12, slot 3 owns
// it. The range test also keeps number within the array.
NoteOwners owners_of(const DirectoryRecords& records) {
  NoteOwners owners;
  for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
    std::uint16_t number = records[slot].NOTENUM;
    if (number >= kFirstNoteNumber && number <= kLastNoteNumber && !owners[number]) {
      owners[number] = static_cast<std::uint8_t>(slot);
    }
  }
  return owners;
}

bool is_board(const DIAL_DIRECTORY_RECORD& record) {
  return !record.NAME.empty() || !record.PHNUMBER.empty();
}

}  // namespace

// A damaged file has no records in last.files and so is not retired. plan.files must be complete
// before this is asked.
bool is_retired(const LastMonth& last, const MonthPlan& plan, std::uint8_t batch) {
  return batch >= plan.files.size() && last.files[batch].has_value();
}

namespace {

// Last month's boards, in file and slot order, and where each stands.
struct OldBoards {
  // boards and places share one index, the one match_boards returns; empty slots are skipped, so
  // it is not a slot number.
  std::vector<OldBoard> boards;
  std::vector<SlotPlace> places;
  std::array<NoteOwners, kMaxBatches> owners{};
};

OldBoards old_boards_of(const LastMonth& last) {
  OldBoards old;
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    if (!last.files[batch]) continue;
    old.owners[batch] = owners_of(*last.files[batch]);
    for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
      const DIAL_DIRECTORY_RECORD& record = (*last.files[batch])[slot];
      if (!is_board(record)) continue;
      old.boards.push_back({record.PHNUMBER.view(), record.NAME.view()});
      old.places.push_back({batch, static_cast<std::uint8_t>(slot)});
    }
  }
  return old;
}

// The batches of the listing converted as every run converts them.
std::vector<DirectoryRecords> converted_files(std::uint16_t count) {
  std::vector<DirectoryRecords> files;
  // Were a file 200 slots, 450 entries would give two full files and one of 50, and 400 entries no
  // partial file.
  const auto full = static_cast<std::uint8_t>(count / kDirectorySlots);
  const auto left = static_cast<std::uint8_t>(count % kDirectorySlots);
  for (std::uint8_t batch = 0; batch < full; ++batch) {
    KORVANE_TO_QMODEM(batch, left, true);
    // QDIR has to be copied before the next conversion fills it again.
    files.push_back(QDIR);
  }
  if (left > 0) {
    KORVANE_TO_QMODEM(full, left, false);
    files.push_back(QDIR);
  }
  return files;
}

// Everything the plan learns batch by batch.
struct Carrying {
  const LastMonth& last;
  const OldBoards& old;
  const std::vector<std::optional<std::size_t>>& old_of_new;
  std::uint16_t count;
  std::vector<bool> carried;
  std::array<NoteFiles, kMaxBatches> claimed{};
};

// Carries one new file's boards over and numbers its notes.
void carry_batch(std::uint8_t batch, Carrying& c, MonthPlan& plan) {
  DirectoryRecords& records = plan.files[batch];
  // Wishes are gathered for the whole file first, since number_notes settles its numbers in one
  // call: notes numbered 12 from two old files can meet in one new file.
  std::array<NoteWish, kDirectorySlots> wishes{};
  std::array<std::optional<NoteFile>, kDirectorySlots> sources{};
  for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
    std::size_t i = std::size_t{batch} * kDirectorySlots + slot;
    if (i >= c.count) break;
    SlotPlace place{batch, static_cast<std::uint8_t>(slot)};
    if (!c.old_of_new[i]) {
      plan.events.push_back({BoardKind::kNew, place, {}, {}});
      ++plan.counts.added;
      continue;
    }
    c.carried[*c.old_of_new[i]] = true;
    SlotPlace from = c.old.places[*c.old_of_new[i]];
    const DIAL_DIRECTORY_RECORD& before = (*c.last.files[from.batch])[from.slot];
    BoardChanges changes = changes_between(before, records[slot], KORVANEDIR[i].PHNUMBER.view());
    carry_fields(before, records[slot]);
    ++plan.counts.carried;
    if (changes.any()) {
      plan.events.push_back({BoardKind::kChanged, place, from, changes});
      ++plan.counts.changed;
    }
    // Only the first slot holding a number has its note file.
    std::uint16_t number = before.NOTENUM;
    if (number >= kFirstNoteNumber && number <= kLastNoteNumber &&
        c.old.owners[from.batch][number] == from.slot) {
      wishes[slot] = {number, from.batch == batch};
      sources[slot] = NoteFile{from.batch, number};
    }
  }
  std::array<std::uint16_t, kDirectorySlots> numbers = number_notes(wishes);
  for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
    records[slot].NOTENUM = numbers[slot];
    const std::optional<NoteFile>& source = sources[slot];
    if (!source || !c.last.notes[source->batch][source->number]) continue;
    // Claimed even when the note stays where it is; otherwise plan_month would send it to the gone
    // boards' notes.
    c.claimed[source->batch][source->number] = true;
    NoteFile to{batch, numbers[slot]};
    if (to != *source) plan.moves.push_back({*source, to});
  }
}

}  // namespace

MonthPlan plan_month(const LastMonth& last, std::uint16_t count, std::uint8_t setfrom) {
  MonthPlan plan;
  plan.files = converted_files(count);
  OldBoards old = old_boards_of(last);
  std::vector<NewBoard> fresh;
  fresh.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The names are views into plan.files, which must not grow or shrink while they are in use;
    // carry_fields leaves NAME alone.
    fresh.push_back({KORVANEDIR[i].PHNUMBER.view(),
                     plan.files[i / kDirectorySlots][i % kDirectorySlots].NAME.view()});
  }
  std::vector<std::optional<std::size_t>> old_of_new = match_boards(old.boards, fresh, setfrom);

  Carrying carrying{last, old, old_of_new, count, std::vector<bool>(old.boards.size(), false)};
  for (std::size_t batch = 0; batch < plan.files.size(); ++batch) {
    carry_batch(static_cast<std::uint8_t>(batch), carrying, plan);
  }
  // An old board may be carried into any new file, so this waits for all the batches.
  for (std::size_t o = 0; o < old.boards.size(); ++o) {
    if (carrying.carried[o]) continue;
    plan.events.push_back({BoardKind::kGone, old.places[o], {}, {}});
    ++plan.counts.gone;
  }
  // What no board took goes with the gone boards' notes, beside a file written or retired.
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    // A damaged file past the new set keeps its notes. Where a damaged file is replaced, its
    // boards were not read, so all its notes go.
    if (batch >= plan.files.size() && !is_retired(last, plan, batch)) continue;
    for (std::uint16_t number = kFirstNoteNumber; number <= kLastNoteNumber; ++number) {
      if (last.notes[batch][number] && !carrying.claimed[batch][number]) {
        plan.moves.push_back({{batch, number}, std::nullopt});
      }
    }
  }
  return plan;
}

}  // namespace zeblo
