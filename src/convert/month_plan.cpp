#include "convert/month_plan.h"

#include "convert/entry_conversion.h"
#include "convert/listing_reader.h"

namespace zeblo {

namespace {

// The slot of each note number in a file that holds it first: the one whose note file it is.
using NoteOwners = std::array<std::optional<std::uint8_t>, kLastNoteNumber + 1>;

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

bool is_retired(const LastMonth& last, const MonthPlan& plan, std::uint8_t batch) {
  return batch >= plan.files.size() && last.files[batch].has_value();
}

MonthPlan plan_month(const LastMonth& last, std::uint16_t count, std::uint8_t setfrom) {
  MonthPlan plan;
  const auto full = static_cast<std::uint8_t>(count / kDirectorySlots);
  const auto left = static_cast<std::uint8_t>(count % kDirectorySlots);
  for (std::uint8_t batch = 0; batch < full; ++batch) {
    KORVANE_TO_QMODEM(batch, left, true);
    plan.files.push_back(QDIR);
  }
  if (left > 0) {
    KORVANE_TO_QMODEM(full, left, false);
    plan.files.push_back(QDIR);
  }

  std::vector<OldBoard> old;
  std::vector<SlotPlace> old_places;
  std::array<NoteOwners, kMaxBatches> owners{};
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    if (!last.files[batch]) continue;
    owners[batch] = owners_of(*last.files[batch]);
    for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
      const DIAL_DIRECTORY_RECORD& record = (*last.files[batch])[slot];
      if (!is_board(record)) continue;
      old.push_back({record.PHNUMBER.view(), record.NAME.view()});
      old_places.push_back({batch, static_cast<std::uint8_t>(slot)});
    }
  }
  std::vector<NewBoard> fresh;
  fresh.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    fresh.push_back({KORVANEDIR[i].PHNUMBER.view(),
                     plan.files[i / kDirectorySlots][i % kDirectorySlots].NAME.view()});
  }
  std::vector<std::optional<std::size_t>> old_of_new = match_boards(old, fresh, setfrom);

  std::vector<bool> carried(old.size(), false);
  std::array<NoteFiles, kMaxBatches> claimed{};
  for (std::uint8_t batch = 0; batch < plan.files.size(); ++batch) {
    DirectoryRecords& records = plan.files[batch];
    std::array<NoteWish, kDirectorySlots> wishes{};
    std::array<std::optional<NoteFile>, kDirectorySlots> sources{};
    for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
      std::size_t i = std::size_t{batch} * kDirectorySlots + slot;
      SlotPlace place{batch, static_cast<std::uint8_t>(slot)};
      if (i >= count) break;
      if (!old_of_new[i]) {
        plan.events.push_back({BoardKind::kNew, place, {}, {}});
        ++plan.counts.added;
        continue;
      }
      carried[*old_of_new[i]] = true;
      SlotPlace from = old_places[*old_of_new[i]];
      const DIAL_DIRECTORY_RECORD& before = (*last.files[from.batch])[from.slot];
      BoardChanges changes = changes_between(before, records[slot], KORVANEDIR[i].PHNUMBER.view());
      carry_fields(before, records[slot]);
      ++plan.counts.carried;
      if (changes.any()) {
        plan.events.push_back({BoardKind::kChanged, place, from, changes});
        ++plan.counts.changed;
      }
      std::uint16_t number = before.NOTENUM;
      if (number < kFirstNoteNumber || number > kLastNoteNumber ||
          owners[from.batch][number] != from.slot) {
        continue;
      }
      wishes[slot] = {number, from.batch == batch};
      sources[slot] = NoteFile{from.batch, number};
    }
    std::array<std::uint16_t, kDirectorySlots> numbers = number_notes(wishes);
    for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
      records[slot].NOTENUM = numbers[slot];
      if (!sources[slot] || !last.notes[sources[slot]->batch][sources[slot]->number]) continue;
      claimed[sources[slot]->batch][sources[slot]->number] = true;
      NoteFile to{batch, numbers[slot]};
      if (to != *sources[slot]) plan.moves.push_back({*sources[slot], to});
    }
  }

  for (std::size_t o = 0; o < old.size(); ++o) {
    if (carried[o]) continue;
    plan.events.push_back({BoardKind::kGone, old_places[o], {}, {}});
    ++plan.counts.gone;
  }
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    if (batch >= plan.files.size() && !is_retired(last, plan, batch)) continue;
    for (std::uint16_t number = kFirstNoteNumber; number <= kLastNoteNumber; ++number) {
      if (last.notes[batch][number] && !claimed[batch][number]) {
        plan.moves.push_back({{batch, number}, std::nullopt});
      }
    }
  }
  return plan;
}

}  // namespace zeblo
