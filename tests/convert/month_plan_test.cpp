/*
 * Checks how plan_month hands last month's note numbers, note files and passwords to the boards of
 * a new listing. set_listing fills the global KORVANEDIR and old_file builds one of last month's
 * files, while number_of gives a name the same phone number in both, so that a board can be found
 * again. One test runs a table of note cases and compares numbers and planned moves; the other
 * checks events, counts and carried fields. KORVANEDIR and MAXBAUD must be set before a plan is
 * made.
 */
#include "convert/month_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "convert/listing_reader.h"
#include "convert/settings.h"

namespace zeblo {
namespace {

// A number of its own for every name.
std::string number_of(const std::string& name) {
  static std::map<std::string, std::size_t> numbers;
  // The size is read before the insert, so the first name gets 1 and the number 312-555-0001. For
  // a known name emplace changes nothing and its old number comes back.
  std::size_t number = numbers.emplace(name, numbers.size() + 1).first->second;
  std::string digits = std::to_string(number);
  return "312-555-" + std::string(4 - digits.size(), '0') + digits;
}

// The listing in KORVANEDIR: each board's number follows from its name.
std::uint16_t set_listing(const std::vector<std::string>& names) {
  // Entries past the last name keep what an earlier call left there, so the returned count has to
  // go to plan_month along with the table.
  for (std::size_t i = 0; i < names.size(); ++i) {
    KORVANEDIR[i].NAME.assign(names[i]);
    KORVANEDIR[i].PHNUMBER.assign(number_of(names[i]));
    KORVANEDIR[i].PARITY.assign("8");
    KORVANEDIR[i].RATE.assign("~");
  }
  return static_cast<std::uint16_t>(names.size());
}

struct OldSlot {
  std::string name;
  std::uint16_t note;
};

// A file of last month: the boards from slot 1, the rest empty with the note numbers left.
DirectoryRecords old_file(const std::vector<OldSlot>& slots) {
  DirectoryRecords records;
  records.fill(QREC);
  // Indexed by the note number itself, hence one element more than the highest number; element 0
  // stays unused.
  std::vector<bool> used(kLastNoteNumber + 1, false);
  for (std::size_t s = 0; s < slots.size(); ++s) {
    records[s].NAME.assign(slots[s].name);
    records[s].PHNUMBER.assign(number_of(slots[s].name));
    // These match what parity 8 and rate ~ in set_listing give at a MAXBAUD of 2400, so a board in
    // both months does not count as changed.
    records[s].BAUD = 2400;
    records[s].LENGTH = 8;
    records[s].STOP = 1;
    records[s].NOTENUM = slots[s].note;
    records[s].PASSWORD.assign("pw " + slots[s].name);
    used[slots[s].note] = true;
  }
  std::uint16_t next = 1;
  // The empty slots take the unused numbers in rising order: with boards on 3 and 9 they get 1, 2,
  // 4 and so on.
  for (std::size_t s = slots.size(); s < kDirectorySlots; ++s) {
    while (next <= kLastNoteNumber && used[next]) ++next;
    records[s].NOTENUM = next <= kLastNoteNumber ? next++ : 0;
  }
  return records;
}

std::vector<std::string> boards(const std::string& stem, int from, int to) {
  std::vector<std::string> names;
  for (int k = from; k <= to; ++k) names.push_back(stem + std::to_string(k));
  return names;
}

// Joins lists in listing order, which decides the file: the first 200 names fill file 0 and the
// next ones file 1.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "KORVANE0.5 > KORVANE1.7", "KORVANE0.5 > KORVANE.OLD"
std::vector<std::string> moves_of(const MonthPlan& plan) {
  std::vector<std::string> moves;
  for (const NoteMove& m : plan.moves) {
    // A move without a target is one to the folder. The plan's order is kept, so comparing the
    // result checks the order of the moves too.
    moves.push_back(note_file_name(m.from.batch, m.from.number) + " > " +
                    (m.to ? note_file_name(m.to->batch, m.to->number) : "KORVANE.OLD"));
  }
  return moves;
}

// Returns 0 for a board that is in no file; as no slot may hold 0, a lost board fails the
// comparison.
std::uint16_t note_of(const MonthPlan& plan, const std::string& name) {
  for (const DirectoryRecords& file : plan.files) {
    for (const DIAL_DIRECTORY_RECORD& r : file) {
      if (r.NAME.view() == name) return r.NOTENUM;
    }
  }
  return 0;
}

class MonthPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first so that it cannot undo the rate set after it.
    reset_settings();
    MAXBAUD = 2400;
  }
};

TEST_F(MonthPlanTest, NotesGoWithTheirBoards) {
  struct Case {
    const char* what;
    std::vector<std::string> listing;
    std::vector<std::vector<OldSlot>> old;              // last month's files
    std::vector<std::pair<int, int>> notes;             // note files there: batch, number
    std::map<std::string, std::uint16_t> note_numbers;  // the boards' new note numbers
    std::vector<std::string> moves;
  };
  // Last month's file 0 with every number but 5 held by boards b1 to b199, and A holding 5.
  std::vector<OldSlot> a_and_b;
  a_and_b.push_back({"A", 5});
  for (int k = 1; k <= 199; ++k) {
    // Skips 5, which A holds: b4 gets 4, b5 gets 6 and b199 gets 200, so the file is full and each
    // number is taken.
    a_and_b.push_back({"b" + std::to_string(k), static_cast<std::uint16_t>(k < 5 ? k : k + 1)});
  }
  // In the swap case b1 to b199 keep their numbers, leaving only 5 in file 0 for C; in file 1, e1
  // to e6 hold 1 to 6, so A gets 7. Each note's target is then the other note's present place. The
  // note 0.6 belongs to b5, which stays, so it has no move.
  const Case cases[] = {
      {"a board that stays keeps its number and its note",
       {"A", "B"},
       {{{"B", 3}, {"A", 9}}},
       {{0, 9}, {0, 3}},
       {{"A", 9}, {"B", 3}},
       {}},
      {"a gone board's note and a note nobody holds go to the folder",
       {"A"},
       {{{"A", 1}, {"Gone", 2}}},
       {{0, 1}, {0, 2}, {0, 150}},
       {{"A", 1}},
       {"KORVANE0.2 > KORVANE.OLD", "KORVANE0.150 > KORVANE.OLD"}},
      {"moved to another file: the number stays where it is free",
       boards("b", 1, 200) + std::vector<std::string>{"A"},
       {{{"A", 5}}},
       {{0, 5}},
       {{"A", 5}},
       {"KORVANE0.5 > KORVANE1.5"}},
      {"two boards whose numbers must swap",
       // A leaves file 0 for file 1, where a board staying there holds 5; C leaves file 1
       // for file 0, where b6 holds its 7. Each gets the number the other left.
       boards("b", 1, 199) + std::vector<std::string>{"C", "A"} + boards("e", 1, 6),
       {a_and_b, {{"C", 7}, {"e1", 1}, {"e2", 2}, {"e3", 3}, {"e4", 4}, {"e5", 5}, {"e6", 6}}},
       {{0, 5}, {1, 7}, {0, 6}},
       {{"A", 7}, {"C", 5}, {"b5", 6}, {"e5", 5}},
       {"KORVANE1.7 > KORVANE0.5", "KORVANE0.5 > KORVANE1.7"}},
      {"a file no longer filled: its boards' notes go along, the rest to the folder",
       {"A", "B"},
       {{{"A", 1}}, {{"B", 1}, {"Gone", 2}}},
       {{0, 1}, {1, 1}, {1, 2}},
       {{"A", 1}, {"B", 2}},
       {"KORVANE1.1 > KORVANE0.2", "KORVANE1.2 > KORVANE.OLD"}},
      {"notes beside a file that is neither written nor last month's stay",
       {"A"},
       {{{"A", 1}}},
       {{2, 3}},
       {{"A", 1}},
       {}},
      {"a number held twice: the first slot has the note",
       {"B", "A"},
       {{{"A", 4}, {"B", 4}}},
       {{0, 4}},
       {{"A", 4}, {"B", 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LastMonth last;
    for (std::size_t f = 0; f < c.old.size(); ++f) last.files[f] = old_file(c.old[f]);
    for (auto [batch, number] : c.notes) last.notes[batch][number] = true;
    // set_listing runs as an argument, so KORVANEDIR is filled before plan_month starts.
    MonthPlan plan = plan_month(last, set_listing(c.listing), kNotChosen);
    for (const auto& [name, number] : c.note_numbers)
      EXPECT_EQ(note_of(plan, name), number) << name;
    EXPECT_EQ(moves_of(plan), c.moves);
    for (const DirectoryRecords& file : plan.files) {
      std::vector<bool> seen(kLastNoteNumber + 1, false);
      for (const DIAL_DIRECTORY_RECORD& r : file) {
        // The range is tested before seen is indexed. With 200 slots, no repeats and nothing
        // outside 1 to 200, every number is used once, in empty slots too.
        ASSERT_TRUE(r.NOTENUM >= 1 && r.NOTENUM <= 200 && !seen[r.NOTENUM]) << r.NOTENUM;
        seen[r.NOTENUM] = true;
      }
    }
  }
}

// Stays moves from slot 0 to slot 1 and yet gives no event: a new slot alone is not a change.
TEST_F(MonthPlanTest, EventsAndCounts) {
  LastMonth last;
  last.files[0] = old_file({{"Stays", 1}, {"Gone", 2}, {"Renamed", 3}});
  (*last.files[0])[2].PHNUMBER.assign(number_of("Renamed"));
  std::uint16_t count = set_listing({"New", "Stays", "Renamed now"});
  // set_listing gave "Renamed now" a number of its own. With the old board's number it counts as
  // one changed board, not as one gone and one new.
  KORVANEDIR[2].PHNUMBER.assign(number_of("Renamed"));
  MonthPlan plan = plan_month(last, count, kNotChosen);
  // The new and changed boards come first, in listing order, then the gone one, whose place is its
  // slot in last month's file.
  ASSERT_EQ(plan.events.size(), 3U);
  EXPECT_EQ(plan.events[0].kind, BoardKind::kNew);
  EXPECT_EQ(plan.events[0].place, (SlotPlace{0, 0}));
  EXPECT_EQ(plan.events[1].kind, BoardKind::kChanged);
  EXPECT_EQ(plan.events[1].place, (SlotPlace{0, 2}));
  EXPECT_EQ(plan.events[1].old_place, (SlotPlace{0, 2}));
  EXPECT_TRUE(plan.events[1].changes.name);
  EXPECT_EQ(plan.events[2].kind, BoardKind::kGone);
  EXPECT_EQ(plan.events[2].place, (SlotPlace{0, 1}));
  EXPECT_EQ(plan.counts.added, 1U);
  EXPECT_EQ(plan.counts.gone, 1U);
  EXPECT_EQ(plan.counts.changed, 1U);
  // Stays and the renamed board; a changed board is counted both here and under changed.
  EXPECT_EQ(plan.counts.carried, 2U);
  // What the caller's program wrote came over; the listing's name is the new one.
  EXPECT_EQ(plan.files[0][1].PASSWORD.view(), "pw Stays");
  EXPECT_EQ(plan.files[0][2].PASSWORD.view(), "pw Renamed");
  EXPECT_EQ(plan.files[0][2].NAME.view(), "Renamed now");
  // A new board has nothing to carry over and keeps the template's password.
  EXPECT_EQ(plan.files[0][0].PASSWORD.view(), QREC.PASSWORD.view());
}

}  // namespace
}  // namespace zeblo
