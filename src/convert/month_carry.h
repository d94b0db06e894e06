#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "convert/record/directory_record.h"

namespace zeblo {

// A board of last month's directory files, as the matching sees it.
struct OldBoard {
  std::string_view number;  // as it is dialled: with its area code or without a local one
  std::string_view name;
};

// A board of the new listing.
struct NewBoard {
  std::string_view number;  // the listing's own number, area code and all
  std::string_view name;    // as the conversion wrote it
};

// Whether a number of last month's files is this listing number: the same text, or the number
// without a local area code (312 or 708) that dropped it.
bool same_number(std::string_view old_number, std::string_view listing_number);

// For each new board, the index of the old board that is the same one, or nothing for a board
// that is new. Boards pair at most once, in three rounds, each taking only what the earlier
// ones left:
//   1. the same number, written the same way;
//   2. an old number without its area code and the new board of that local number, in the
//      area the run from setfrom drops first, then in the other local area;
//   3. the same name (trailing spaces aside), where that name is held by one board left over
//      on each side.
// Where several boards share a number, one of the same name goes first, then the earliest.
std::vector<std::optional<std::size_t>> match_boards(std::span<const OldBoard> old,
                                                     std::span<const NewBoard> fresh,
                                                     std::uint8_t setfrom);

// Copies into target every field the conversion takes from the template, from old: what the
// caller's program wrote into the record (script, last call, calls, protocol, password, notes,
// tags, the fillers). The listing's fields of target stay.
void carry_fields(const DIAL_DIRECTORY_RECORD& old, DIAL_DIRECTORY_RECORD& target);

// Which of a board's own settings differ between last month's record and the new one.
struct BoardChanges {
  bool number = false;  // a number that only gained or lost a local area code is the same
  bool name = false;
  bool rate = false;
  bool line = false;  // data bits, parity or stop bits
  bool any() const { return number || name || rate || line; }
};
BoardChanges changes_between(const DIAL_DIRECTORY_RECORD& old, const DIAL_DIRECTORY_RECORD& fresh,
                             std::string_view listing_number);

}  // namespace zeblo
