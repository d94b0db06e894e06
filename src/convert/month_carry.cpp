/*
 * Finds which boards of a new listing are boards of last month's files, and carries their settings
 * across. match_boards drives a Pairing through rounds of lookups, from the whole number down to
 * the name alone. The rounds share its taken and matched flags, so what one round pairs the next
 * passes over, and their order decides the result. Boards are known by index throughout; the text
 * views belong to the caller, who must keep them valid during the call.
 */
#include "convert/month_carry.h"

#include <string>
#include <unordered_map>

#include "base/strings.h"
#include "convert/entry_conversion.h"
#include "convert/settings.h"

namespace zeblo {

namespace {

using Candidates = std::unordered_map<std::string_view, std::vector<std::size_t>>;

std::string_view bare_name(std::string_view name) {
  return STRIP('R', ' ', name);
}

// Whether a pairing needs the same name too.
enum class Names { kSame, kAny };

// The first new board of candidates not yet taken, with the same name where names says so.
std::optional<std::size_t> pick(const std::vector<std::size_t>& candidates,
                                const std::vector<bool>& taken, std::span<const NewBoard> fresh,
                                std::string_view name, Names names) {
  for (std::size_t i : candidates) {
    if (taken[i]) continue;
    if (names == Names::kAny || bare_name(fresh[i].name) == bare_name(name)) return i;
  }
  return std::nullopt;
}

// The new boards by the number a run from area would dial: the local part where area is their
// own, else nothing.
Candidates local_numbers(std::span<const NewBoard> fresh, std::uint8_t area) {
  Candidates by_local;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    std::string_view dialled = dial_string(fresh[i].number, area);
    // A dialled text as long as the listing's number lost no area code; match_boards has already
    // looked whole numbers up.
    if (dialled.size() != fresh[i].number.size()) by_local[dialled].push_back(i);
  }
  return by_local;
}

// The boards paired so far, and the rounds that pair more.
struct Pairing {
  Pairing(std::span<const OldBoard> old_boards, std::span<const NewBoard> new_boards)
      : old(old_boards),
        fresh(new_boards),
        old_of_new(new_boards.size()),
        taken(new_boards.size(), false),
        matched(old_boards.size(), false) {}

  // Nothing is checked here: the caller must bring an old and a new board that are both still
  // free.
  void pair(std::size_t o, std::size_t n) {
    old_of_new[n] = o;
    taken[n] = true;
    matched[o] = true;
  }

  // Pairs the old boards left with the new ones that numbers lists for their number.
  void pair_by(const Candidates& numbers) {
    // The same-name pass covers all old boards before the any-name pass begins. Say old boards A
    // and B share a number and the one new board with it is called B: in a single pass A, coming
    // first, would take it.
    for (Names names : {Names::kSame, Names::kAny}) {
      for (std::size_t o = 0; o < old.size(); ++o) {
        if (matched[o]) continue;
        auto found = numbers.find(old[o].number);
        if (found == numbers.end()) continue;
        if (std::optional<std::size_t> n = pick(found->second, taken, fresh, old[o].name, names)) {
          pair(o, *n);
        }
      }
    }
  }

  // A name counts once it is the only one of its kind among the boards left on its side.
  void pair_by_names() {
    // An index holds the last board seen with the name, so it means something only where its count
    // is 1.
    struct Holders {
      std::size_t old_count = 0;
      std::size_t new_count = 0;
      std::size_t old_index = 0;
      std::size_t new_index = 0;
    };
    std::unordered_map<std::string_view, Holders> by_name;
    for (std::size_t o = 0; o < old.size(); ++o) {
      if (matched[o] || bare_name(old[o].name).empty()) continue;
      Holders& h = by_name[bare_name(old[o].name)];
      ++h.old_count;
      h.old_index = o;
    }
    for (std::size_t n = 0; n < fresh.size(); ++n) {
      if (taken[n]) continue;
      auto found = by_name.find(bare_name(fresh[n].name));
      if (found == by_name.end()) continue;
      ++found->second.new_count;
      found->second.new_index = n;
    }
    // Counting is finished before a pair is made, and each board stands under one name, so the
    // map's unspecified order cannot alter the result.
    for (const auto& [name, h] : by_name) {
      if (h.old_count == 1 && h.new_count == 1) pair(h.old_index, h.new_index);
    }
  }

  std::span<const OldBoard> old;
  std::span<const NewBoard> fresh;
  std::vector<std::optional<std::size_t>> old_of_new;
  std::vector<bool> taken;
  std::vector<bool> matched;
};

}  // namespace

bool same_number(std::string_view old_number, std::string_view listing_number) {
  return old_number == listing_number || old_number == dial_string(listing_number, kFromChicago) ||
         old_number == dial_string(listing_number, kFrom708Suburbs);
}

std::vector<std::optional<std::size_t>> match_boards(std::span<const OldBoard> old,
                                                     std::span<const NewBoard> fresh,
                                                     std::uint8_t setfrom) {
  Pairing pairing(old, fresh);
  Candidates by_number;
  for (std::size_t i = 0; i < fresh.size(); ++i) by_number[fresh[i].number].push_back(i);
  pairing.pair_by(by_number);
  const std::uint8_t first_area = setfrom == kFrom708Suburbs ? kFrom708Suburbs : kFromChicago;
  const std::uint8_t other_area = first_area == kFromChicago ? kFrom708Suburbs : kFromChicago;
  // Each area gets its own map because one local number can exist in both. Old 555-0100 with
  // 312-555-0100 and 708-555-0100 in the listing goes to the 708 board when setfrom is
  // kFrom708Suburbs, even if only the 312 board has its name.
  for (std::uint8_t area : {first_area, other_area}) pairing.pair_by(local_numbers(fresh, area));
  pairing.pair_by_names();
  return std::move(pairing.old_of_new);
}

// None of the fields changes_between compares is copied, so the two calls can come in either
// order. The NOTENUM copied is provisional: carry_batch renumbers it.
void carry_fields(const DIAL_DIRECTORY_RECORD& old, DIAL_DIRECTORY_RECORD& target) {
  target.FILLERXXX = old.FILLERXXX;
  target.SCRIPT = old.SCRIPT;
  target.DATE = old.DATE;
  target.TOTAL_CALLS = old.TOTAL_CALLS;
  target.FLRXXX = old.FLRXXX;
  target.PROTOCOL = old.PROTOCOL;
  target.DUPLEX = old.DUPLEX;
  target.PASSWORD = old.PASSWORD;
  target.ENTRYNUMBER = old.ENTRYNUMBER;
  target.MARKED = old.MARKED;
  target.EMULATION = old.EMULATION;
  target.LEARNTAG = old.LEARNTAG;
  target.NOTENUM = old.NOTENUM;
  target.HASNOTE = old.HASNOTE;
  target.XXFILLER = old.XXFILLER;
}

BoardChanges changes_between(const DIAL_DIRECTORY_RECORD& old, const DIAL_DIRECTORY_RECORD& fresh,
                             std::string_view listing_number) {
  BoardChanges changes;
  // The listing's own number is used, not fresh.PHNUMBER, which may be written for another area
  // than last month's.
  changes.number = !same_number(old.PHNUMBER.view(), listing_number);
  changes.name = old.NAME.view() != fresh.NAME.view();
  changes.rate = old.BAUD != fresh.BAUD;
  changes.line = old.LENGTH != fresh.LENGTH || old.STOP != fresh.STOP || old.PARITY != fresh.PARITY;
  return changes;
}

}  // namespace zeblo
