/*
 * Numbers the notes of one directory file and converts between a note's batch and number and its
 * file name. Numbering grants wishes in two passes, then fills the gaps. Building and parsing
 * share one stem, so names built from values in range parse back unchanged.
 */
#include "convert/note_numbers.h"

#include <bitset>
#include <charconv>

namespace zeblo {

namespace {

constexpr std::string_view kNoteStem = "KORVANE";

bool in_range(std::uint16_t number) {
  return number >= kFirstNoteNumber && number <= kLastNoteNumber;
}

}  // namespace

std::array<std::uint16_t, kDirectorySlots> number_notes(
    const std::array<NoteWish, kDirectorySlots>& wishes) {
  std::array<std::uint16_t, kDirectorySlots> numbers{};
  std::bitset<kLastNoteNumber + 1> used;
  // If slot 0 wishes 5 from another file and slot 3 wishes 5 from this one, slot 3 gets it and
  // slot 0 is filled below.
  for (bool same_file : {true, false}) {
    for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
      const NoteWish& wish = wishes[slot];
      if (numbers[slot] != 0 || wish.same_file != same_file || !in_range(wish.number) ||
          used[wish.number]) {
        continue;
      }
      numbers[slot] = wish.number;
      used[wish.number] = true;
    }
  }
  // Never moves back; with as many numbers as slots, a slot still at 0 means one is free.
  std::uint16_t next = kFirstNoteNumber;
  for (std::uint16_t& number : numbers) {
    if (number != 0) continue;
    while (used[next]) ++next;
    number = next;
    used[next] = true;
  }
  return numbers;
}

std::string note_file_name(std::uint8_t batch, std::uint16_t number) {
  std::string name(kNoteStem);
  name += static_cast<char>('0' + batch);
  name += '.';
  name += std::to_string(number);
  return name;
}

std::optional<NoteFile> parse_note_file_name(std::string_view name) {
  if (!name.starts_with(kNoteStem)) return {};
  name.remove_prefix(kNoteStem.size());
  if (name.size() < 3 || name[1] != '.') return {};
  if (name[0] < '0' || name[0] >= static_cast<char>('0' + kMaxBatches)) return {};
  auto batch = static_cast<std::uint8_t>(name[0] - '0');
  std::string_view digits = name.substr(2);
  // Turns away "0" as well as "05", so the range check below needs only the upper bound.
  if (digits.front() == '0') return {};
  unsigned number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc{} || end != digits.data() + digits.size() || number > kLastNoteNumber) {
    return {};
  }
  return NoteFile{batch, static_cast<std::uint16_t>(number)};
}

}  // namespace zeblo
