/*
 * Checks how number_notes deals out the 200 note numbers of one file, and how note file names are
 * written and read back. The first test gives some slots a wished number and looks at chosen
 * slots, then at the whole file. The second holds note_file_name and parse_note_file_name to the
 * same strict form.
 */
#include "convert/note_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace zeblo {
namespace {

TEST(NoteNumbers, EveryFileGetsEachNumberOnce) {
  struct Case {
    const char* what;
    std::map<std::size_t, NoteWish> wishes;         // by slot; others wish nothing
    std::map<std::size_t, std::uint16_t> expected;  // by slot
  };
  // The flag in a wish is true for a board that was in the same file before. Wishes are settled
  // first, then the other slots take the lowest free numbers in slot order. With 7 wished by slots
  // 3 and 4, slot 3 gets it, slots 0 to 2 take 1 to 3, and slot 4 gets 4.
  const Case cases[] = {
      {"no wishes: slot order", {}, {{0, 1}, {1, 2}, {199, 200}}},
      {"kept where free, the rest fill the gaps",
       {{0, {5, true}}, {1, {1, true}}},
       {{0, 5}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}}},
      {"the same file's board keeps its number before a board from another file",
       {{0, {7, false}}, {1, {7, true}}},
       {{0, 1}, {1, 7}, {2, 2}}},
      {"between boards from other files, the first slot",
       {{3, {7, false}}, {4, {7, false}}},
       {{3, 7}, {4, 4}}},
      {"numbers out of range are no wish",
       {{0, {0, true}}, {1, {201, true}}, {2, {65535, false}}},
       {{0, 1}, {1, 2}, {2, 3}}},
      {"the last number", {{0, {200, true}}}, {{0, 200}, {199, 199}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Slots without an entry in the case keep the default wish, which asks for no number.
    std::array<NoteWish, kDirectorySlots> wishes{};
    for (const auto& [slot, wish] : c.wishes) wishes[slot] = wish;
    std::array<std::uint16_t, kDirectorySlots> numbers = number_notes(wishes);
    for (const auto& [slot, number] : c.expected) EXPECT_EQ(numbers[slot], number) << slot;
    std::array<std::uint16_t, kDirectorySlots> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, the numbers must read 1, 2, 3 up to 200, which rules out a repeat, a gap or a 0 in
    // slots the case does not list.
    for (std::size_t i = 0; i < kDirectorySlots; ++i) ASSERT_EQ(sorted[i], i + 1);
  }
}

TEST(NoteNumbers, NoteFileNames) {
  EXPECT_EQ(note_file_name(0, 5), "KORVANE0.5");
  EXPECT_EQ(note_file_name(2, 200), "KORVANE2.200");
  struct Case {
    std::string_view name;
    std::optional<NoteFile> expected;
  };
  // Only names that note_file_name could have written for batches 0 to 2 and numbers 1 to 200 are
  // accepted, so other files beside the directories are not taken for notes.
  const Case cases[] = {
      {"KORVANE0.5", NoteFile{0, 5}},     {"KORVANE1.17", NoteFile{1, 17}},
      {"KORVANE2.200", NoteFile{2, 200}}, {"KORVANE0.1", NoteFile{0, 1}},
      {"KORVANE0.0", std::nullopt},    // Qmodem passes over 0
      {"KORVANE0.05", std::nullopt},   // no leading zeros
      {"KORVANE0.201", std::nullopt},  // past the last slot
      {"KORVANE3.5", std::nullopt},    // no batch of a run
      {"KORVANE0.FON", std::nullopt},  // the directory itself
      {"KORVANE0.FBK", std::nullopt},  // Qmodem's own copy
      {"KORVANE0.BAK", std::nullopt},  // ours
      {"korvane0.5", std::nullopt},    // exact case
      {"KORVANE0.+5", std::nullopt},   //
      {"KORVANE0.5 ", std::nullopt},   //
      {"KORVANE0.", std::nullopt},     //
      {"KORVANE05", std::nullopt},     //
      {".KORVANE0.5", std::nullopt},   //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_note_file_name(c.name), c.expected);
  }
}

}  // namespace
}  // namespace zeblo
