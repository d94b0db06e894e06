#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/phone_directory.h"

namespace zeblo {

// Every slot of a directory file has a note number of its own, 1 to 200; the note of slot s is
// kept in the file named after the directory file with that number as its extension.
inline constexpr std::uint16_t kFirstNoteNumber = 1;
inline constexpr std::uint16_t kLastNoteNumber = kDirectorySlots;

// The note number a slot would keep, if it is free in its file.
struct NoteWish {
  std::uint16_t number = 0;  // 0: none, the slot takes any free number
  // A board that stays in its file keeps its number before one that comes from another file.
  bool same_file = false;
};

// The note number of each slot of one file: 1 to 200, each once. A wished number in range
// goes to the first slot wishing it, those of the same file first; every other slot takes the
// lowest number left, in slot order.
std::array<std::uint16_t, kDirectorySlots> number_notes(
    const std::array<NoteWish, kDirectorySlots>& wishes);

// "KORVANE" + the batch as one digit + "." + the note number in decimal: "KORVANE0.5".
std::string note_file_name(std::uint8_t batch, std::uint16_t number);

// A note file's batch and number, where name has exactly that form for a batch a run writes
// (no leading zeros, 1 to 200); nothing for any other name.
struct NoteFile {
  std::uint8_t batch = 0;
  std::uint16_t number = 0;
  bool operator==(const NoteFile&) const = default;
};
std::optional<NoteFile> parse_note_file_name(std::string_view name);

}  // namespace zeblo
