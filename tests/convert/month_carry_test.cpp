/*
 * Checks how this month's boards take over what last month's directory held. match_boards() pairs
 * each new board with an old one, carry_fields() copies the fields a listing does not supply from
 * the old record into the new one, and changes_between() tells what differs between two records of
 * a board. Each test builds its own input, so none of them depends on the result of another step.
 */
#include "convert/month_carry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/settings.h"

namespace zeblo {
namespace {

TEST(MonthCarry, MatchBoards) {
  struct Case {
    const char* what;
    // The expected values are indices into this list, so its order matters.
    std::vector<OldBoard> old;
    std::vector<NewBoard> fresh;
    // Tells which area codes an old number may have been stored without. With kFromChicago
    // "555-0001" goes to 312-555-0001 ahead of 708-555-0001, with kFrom708Suburbs the other way
    // round, and 815 is not supplied.
    std::uint8_t setfrom;
    std::vector<std::optional<std::size_t>> expected;  // per new board, the old one
  };
  // Numbers are matched first, then names among the boards left over, and an old board is given
  // out once. For the shared number, the new "Cd" takes old board 1 by its name, then "Gh" and
  // "Ij" take what remains in order, 0 and 2. A leftover name counts only if it occurs once on
  // each side, since nothing would tell two equal ones apart.
  const Case cases[] = {
      {"same boards in another order",
       {{"312-555-0001", "Ab"}, {"312-555-0002", "Cd"}},
       {{"312-555-0002", "Cd"}, {"312-555-0001", "Ab"}},
       kNotChosen,
       {1, 0}},
      {"renamed: the number decides",
       {{"312-555-0001", "Ab"}},
       {{"312-555-0001", "Ab Node"}},
       kNotChosen,
       {0}},
      {"renumbered: the name decides",
       {{"312-555-0001", "Ab"}, {"312-555-0002", "Cd"}},
       {{"312-555-0009", "Ab"}, {"312-555-0002", "Cd"}},
       kNotChosen,
       {0, 1}},
      {"a name twice among the new boards left over matches neither",
       {{"312-555-0001", "Ab"}},
       {{"312-555-0008", "Ab"}, {"312-555-0009", "Ab"}},
       kNotChosen,
       {std::nullopt, std::nullopt}},
      {"a name twice among the old boards left over matches neither",
       {{"312-555-0001", "Ab"}, {"312-555-0002", "Ab"}},
       {{"312-555-0009", "Ab"}},
       kNotChosen,
       {std::nullopt}},
      {"a name left once after the numbers matched",
       {{"312-555-0001", "Ab"}, {"312-555-0002", "Ab"}},
       {{"312-555-0001", "Ab"}, {"312-555-0009", "Ab"}},
       kNotChosen,
       {0, 1}},
      {"the number goes before the name",
       {{"312-555-0001", "Ab"}, {"312-555-0002", "Cd"}},
       {{"312-555-0002", "Ab"}},
       kNotChosen,
       {1}},
      {"trailing spaces do not count in a name",
       {{"312-555-0001", "Ab  "}},
       {{"312-555-0009", "Ab"}},
       kNotChosen,
       {0}},
      {"an empty name matches nothing",
       {{"312-555-0001", ""}},
       {{"312-555-0009", ""}},
       kNotChosen,
       {std::nullopt}},
      {"last month from Chicago, this month from the outer suburbs",
       {{"555-0001", "Ab"}, {"708-555-0002", "Cd"}},
       {{"312-555-0001", "Ab Node"}, {"708-555-0002", "Cd"}},
       kFromOuterSuburbs,
       {0, 1}},
      {"last month from the 708 suburbs, this month from Chicago",
       {{"555-0002", "Cd"}},
       {{"708-555-0002", "Cd Node"}},
       kFromChicago,
       {0}},
      {"a local number in both areas: the one this run drops first (Chicago)",
       {{"555-0001", "Ab"}},
       {{"708-555-0001", "Xy"}, {"312-555-0001", "Zz"}},
       kFromChicago,
       {std::nullopt, 0}},
      {"a local number in both areas: the one this run drops first (708)",
       {{"555-0001", "Ab"}},
       {{"312-555-0001", "Zz"}, {"708-555-0001", "Xy"}},
       kFrom708Suburbs,
       {std::nullopt, 0}},
      {"an area code that is not local is never dropped",
       {{"555-0001", "Ab"}},
       {{"815-555-0001", "Xy"}},
       kFromOuterSuburbs,
       {std::nullopt}},
      {"a shared number: the same name first, then in order",
       {{"312-555-0001", "Ab"}, {"312-555-0001", "Cd"}, {"312-555-0001", "Ef"}},
       {{"312-555-0001", "Cd"}, {"312-555-0001", "Gh"}, {"312-555-0001", "Ij"}},
       kNotChosen,
       {1, 0, 2}},
      {"gone and new boards",
       {{"312-555-0001", "Ab"}},
       {{"312-555-0002", "Cd"}},
       kNotChosen,
       {std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(match_boards(c.old, c.fresh, c.setfrom), c.expected);
  }
}

TEST(MonthCarry, CarriesEveryTemplateFieldAndNoListingField) {
  // An old record with a value in every byte, and a new one with its listing fields set: the
  // carried record holds the old bytes at every template field and the new ones elsewhere.
  RecordBytes old_bytes{};
  // The values run from 1 to 118, so none is zero and no two are equal: a field left out or taken
  // from the wrong offset shows.
  for (std::size_t i = 0; i < kRecordSize; ++i) old_bytes[i] = static_cast<std::uint8_t>(i + 1);
  // These strings start with a length byte. Offset 30 would otherwise say 31 characters, more than
  // the 19 that fit up to offset 49. In the template strings, the bytes beyond the fifth character
  // keep their pattern and must be carried as well.
  for (std::size_t length_byte : {0, 30, 57, 70, 87}) old_bytes[length_byte] = 5;
  // A flag holds 0 or 1, so a pattern value such as 105 might not survive decoding and encoding.
  for (std::size_t flag : {104, 106, 109}) old_bytes[flag] = 1;  // MARKED, LEARNTAG, HASNOTE
  DIAL_DIRECTORY_RECORD old = decode_record(old_bytes);
  DIAL_DIRECTORY_RECORD fresh = QREC;
  fresh.NAME.assign("New Name");
  fresh.PHNUMBER.assign("312-555-0001");
  fresh.BAUD = 2400;
  fresh.LENGTH = 7;
  fresh.STOP = 1;
  fresh.PARITY = TPARITY::EVEN;
  // Has to be taken before carry_fields() writes into fresh. Taken later, the listing fields would
  // be compared with themselves.
  const RecordBytes fresh_bytes = encode_record(fresh);
  carry_fields(old, fresh);
  const RecordBytes carried = encode_record(fresh);
  // The listing's fields: NAME 0-27, PHNUMBER 30-49, BAUD, LENGTH, STOP, PARITY 50-56.
  auto listing_field = [](std::size_t i) { return i < 28 || (i >= 30 && i < 57); };
  for (std::size_t i = 0; i < kRecordSize; ++i) {
    SCOPED_TRACE("offset " + std::to_string(i));
    // Offsets 28 and 29, between name and number, are not the listing's and so must hold the old
    // bytes.
    EXPECT_EQ(carried[i], listing_field(i) ? fresh_bytes[i] : old_bytes[i]);
  }
}

TEST(MonthCarry, ChangesBetweenRecords) {
  DIAL_DIRECTORY_RECORD base = QREC;
  base.NAME.assign("Ab");
  base.PHNUMBER.assign("312-555-0001");
  base.BAUD = 2400;
  base.LENGTH = 8;
  base.STOP = 1;
  struct Case {
    const char* what;
    // Applied to a copy of base that plays the old record, while base itself is the new one.
    void (*change)(DIAL_DIRECTORY_RECORD&);
    BoardChanges expected;
  };
  // Flags not named in a case are expected to be false, so each case also checks that nothing else
  // is reported. Parity and data bits share the one flag for the line settings.
  const Case cases[] = {
      {"nothing", [](DIAL_DIRECTORY_RECORD&) {}, {}},
      {"number dialled without its area code",
       [](DIAL_DIRECTORY_RECORD& r) { r.PHNUMBER.assign("555-0001"); },
       {}},
      {"another number",
       [](DIAL_DIRECTORY_RECORD& r) { r.PHNUMBER.assign("312-555-0002"); },
       {.number = true}},
      {"name", [](DIAL_DIRECTORY_RECORD& r) { r.NAME.assign("Ab Node"); }, {.name = true}},
      {"rate", [](DIAL_DIRECTORY_RECORD& r) { r.BAUD = 9600; }, {.rate = true}},
      {"parity", [](DIAL_DIRECTORY_RECORD& r) { r.PARITY = TPARITY::ODDD; }, {.line = true}},
      {"data bits", [](DIAL_DIRECTORY_RECORD& r) { r.LENGTH = 7; }, {.line = true}},
      {"a password is no change of the board's",
       [](DIAL_DIRECTORY_RECORD& r) { r.PASSWORD.assign("secret"); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DIAL_DIRECTORY_RECORD old = base;
    c.change(old);
    // The last argument is the full number. Measured against it, the old "555-0001" only lacks its
    // area code, while "312-555-0002" is another number.
    BoardChanges got = changes_between(old, base, "312-555-0001");
    EXPECT_EQ(got.number, c.expected.number);
    EXPECT_EQ(got.name, c.expected.name);
    EXPECT_EQ(got.rate, c.expected.rate);
    EXPECT_EQ(got.line, c.expected.line);
  }
}

}  // namespace
}  // namespace zeblo
