// Runs of the built program with --keep and --changes over two or three months of listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/version.h"
#include "convert/record/directory_record.h"
#include "support/failing_calls.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

// One whole directory file: 200 records of 118 bytes, 200 * 118 = 23600.
constexpr std::size_t kFileSize = 23600;

// One line of a month's listing. The settings code decides data bits, parity and stop bits, the
// speed code the rate. In runs with MaxBaud 2400 the defaults come out as 8-N-1 at 2400; the
// changes test below turns them into 7-O-1 with '0' and 300 with '!'.
struct Board {
  std::string phone;
  std::string name;
  char settings = '8';
  char speed = '~';
};

// Boards "BOARD first" to "BOARD last", numbered 312-555-kkkk as test::listing_of numbers them.
std::vector<Board> boards(int first, int last) {
  std::vector<Board> list;
  for (int k = first; k <= last; ++k) {
    char phone[24];
    // The remainder keeps the last part at four digits, so numbers repeat after 10000 boards:
    // 10000 would give 312-555-0000. The longest text is 12 characters and its null, well within
    // the buffer.
    std::snprintf(phone, sizeof phone, "312-555-%04d", k % 10000);
    // The two codes are not given here, so they keep the defaults of Board.
    list.push_back({phone, "BOARD " + std::to_string(k)});
  }
  return list;
}

// Builds the text as a DOS file: a heading, a blank line, then the boards in the order given. That
// order decides the slots, so tests that erase or insert a board also move those after it.
std::string listing(const std::vector<Board>& list) {
  std::string text = "      Korvane Chicago Area BBS Listing   (test)\r\n\r\n";
  for (const Board& b : list) text += test::bbs_line(b.phone, b.name, b.settings, b.speed) + "\r\n";
  // 0x1A is Ctrl-Z, the old DOS mark for the end of a text file.
  return text + '\x1a';
}

// Batches count from 0 and hold 200 boards: boards 1 to 200 of a listing are in batch 0, 201 to
// 400 in batch 1, 401 to 600 in batch 2.
std::string fon(int batch) {
  return "KORVANE" + std::to_string(batch) + ".FON";
}

// Slots count from 0, while the program's messages and its --changes lines count records from 1.
// The copy has no bounds check, so bytes must reach at least to (slot + 1) * kRecordSize.
DIAL_DIRECTORY_RECORD record_in(const std::string& bytes, std::size_t slot) {
  RecordBytes raw{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(slot * kRecordSize), kRecordSize,
              raw.begin());
  return decode_record(raw);
}

// Overwrites one slot in place; the size and the other records stay as they were. This changes the
// string in memory only, so the caller must still write it back to the file.
void put_record(std::string& bytes, std::size_t slot, const DIAL_DIRECTORY_RECORD& record) {
  RecordBytes raw = encode_record(record);
  std::copy(raw.begin(), raw.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(slot * kRecordSize));
}

// A place in the files and a decoded copy of the record there. Changing the copy does not touch
// the file; it has to go back through put_record.
struct Found {
  int batch = -1;
  std::size_t slot = 0;
  DIAL_DIRECTORY_RECORD record;
};

// Where a board of this name stands in the directory files of dir.
std::optional<Found> find_board(const test::TempDir& dir, const std::string& name) {
  // Three files are enough for the largest month here, 450 boards. A file that is not there is
  // skipped, as a short month writes fewer.
  for (int batch = 0; batch < 3; ++batch) {
    if (!test::path_exists(dir / fon(batch))) continue;
    std::string bytes = test::read_bytes(dir / fon(batch));
    for (std::size_t slot = 0; slot < 200; ++slot) {
      DIAL_DIRECTORY_RECORD r = record_in(bytes, slot);
      // The whole name must match, so a search for "BOARD 2" does not stop at "BOARD 20". The
      // first match wins, which is why a test month must not hold one name twice.
      if (r.NAME.view() == name) return Found{batch, slot, r};
    }
  }
  return std::nullopt;
}

// What the caller's program writes into a board's record: its password, last call, calls.
void call_board(const test::TempDir& dir, const std::string& name, const std::string& note = "") {
  std::optional<Found> at = find_board(dir, name);
  // A failed ASSERT leaves this helper, not the test that called it; the test goes on and its
  // later checks fail as well.
  ASSERT_TRUE(at) << name;
  std::string bytes = test::read_bytes(dir / fon(at->batch));
  // The password holds the board's name of that time, so a record carried to the wrong board, or
  // found again after a renaming, can be told from the text.
  at->record.PASSWORD.assign("pw " + name);
  at->record.DATE.assign("05/31/89");
  at->record.TOTAL_CALLS = 7;
  at->record.MARKED = true;
  put_record(bytes, at->slot, at->record);
  test::write_bytes(dir / fon(at->batch), bytes);
  // A note belongs to a record through its NOTENUM, used as the file's extension: note 5 of batch
  // 0 is KORVANE0.5. Without a note text no file is made.
  if (!note.empty()) {
    test::write_bytes(
        dir / ("KORVANE" + std::to_string(at->batch) + "." + std::to_string(at->record.NOTENUM)),
        note);
  }
}

// Every file the run wrote numbers its notes 1 to 200, each once.
void expect_note_numbers(const test::TempDir& dir) {
  for (int batch = 0; batch < 3; ++batch) {
    if (!test::path_exists(dir / fon(batch))) continue;
    std::string bytes = test::read_bytes(dir / fon(batch));
    std::vector<int> numbers;
    for (std::size_t slot = 0; slot < 200; ++slot)
      numbers.push_back(record_in(bytes, slot).NOTENUM);
    // Once sorted, the list must read exactly 1, 2, ... 200. A number used twice, left out or
    // outside the range puts some place out of step, so this one comparison covers them all.
    std::sort(numbers.begin(), numbers.end());
    for (int k = 1; k <= 200; ++k)
      ASSERT_EQ(numbers[static_cast<std::size_t>(k - 1)], k) << fon(batch);
  }
}

// The note file beside a board's new record.
std::string note_of(const test::TempDir& dir, const std::string& name) {
  std::optional<Found> at = find_board(dir, name);
  if (!at) return "(no board)";
  std::string path =
      dir / ("KORVANE" + std::to_string(at->batch) + "." + std::to_string(at->record.NOTENUM));
  // A missing note file and an empty one both give an empty string; a missing board gives a text
  // of its own, so that a check for "no note" cannot pass on a board that is not there.
  return test::path_exists(path) ? test::read_bytes(path) : "";
}

// Runs one month: replaces the listing in dir, then starts the program there. The directory files
// of the month before stay in place and are what the run carries over, so the order of calls on
// one dir is the order of the months.
test::RunResult keep(const test::TempDir& dir, const std::vector<Board>& month,
                     const std::string& option = "--keep") {
  test::write_bytes(dir / "CBBS.NAM", listing(month));
  return test::run_zeblo({option, "CBBS.NAM", "2400"}, {.cwd = dir.path()});
}

TEST(MonthKeep, EachBoardKeepsWhatTheCallerWrote) {
  test::TempDir dir;
  test::RunResult first = keep(dir, boards(1, 250));
  EXPECT_EQ(first.out, "Boards: 250 new, 0 gone, 0 changed, 0 carried over.\n");
  EXPECT_EQ(first.err, "");
  ASSERT_EQ(first.exit_code, 0);
  expect_note_numbers(dir);
  // These are the boards whose fates differ next month: stays, leaves, renumbered, renamed, moved
  // to the other file, moved within the second file.
  for (const char* name : {"BOARD 3", "BOARD 5", "BOARD 7", "BOARD 9", "BOARD 201", "BOARD 250"}) {
    call_board(dir, name, std::string("note of ") + name);
  }
  // Taken after the caller's writes, so the backups compared with it below must hold the passwords
  // too, not just what the first run wrote.
  const std::map<std::string, std::string> last_month = test::files_under(dir.path());

  // BOARD 5 leaves, 7 takes another number, 9 another name, 11 other line settings; the rest
  // move up a slot, BOARD 201 into the first file.
  std::vector<Board> month = boards(1, 250);
  // Once index 4 is gone, a later BOARD k stands at index k - 2: BOARD 7 at 5, BOARD 9 at 7, BOARD
  // 11 at 9.
  month.erase(month.begin() + 4);
  month[5].phone = "312-555-9997";
  month[7].name = "BOARD NINE";
  month[9].settings = '7';
  test::RunResult second = keep(dir, month);
  // Changed boards count among those carried over: 250 less the one gone is 249, and 3 of these
  // changed.
  EXPECT_EQ(second.out, "Boards: 0 new, 1 gone, 3 changed, 249 carried over.\n");
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(second.exit_code, 0);
  expect_note_numbers(dir);

  struct Case {
    std::string was, now;
    int batch;
    std::size_t slot;
  };
  // Slots follow from the new order. BOARD 201 was at index 200 and is now at 199, the last slot
  // of file 0; BOARD 250 is now at index 248, which is 200 + 48, so slot 48 of file 1.
  const Case cases[] = {
      {"BOARD 3", "BOARD 3", 0, 2},        // stays
      {"BOARD 7", "BOARD 7", 0, 5},        // renumbered
      {"BOARD 9", "BOARD NINE", 0, 7},     // renamed
      {"BOARD 201", "BOARD 201", 0, 199},  // moved to the other file
      {"BOARD 250", "BOARD 250", 1, 48},   // moved up in its file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    std::optional<Found> at = find_board(dir, c.now);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->batch, c.batch);
    EXPECT_EQ(at->slot, c.slot);
    // The password still has the old name: BOARD NINE must hold "pw BOARD 9", which shows it was
    // known by its number, as BOARD 7 was by its name.
    EXPECT_EQ(at->record.PASSWORD.view(), "pw " + c.was);
    EXPECT_EQ(at->record.DATE.view(), "05/31/89");
    EXPECT_EQ(at->record.TOTAL_CALLS, 7);
    EXPECT_TRUE(at->record.MARKED);
    // The note has to follow its board even where the file and note number changed, as for BOARD
    // 201, whose note moves from a KORVANE1 name to a KORVANE0 one.
    EXPECT_EQ(note_of(dir, c.now), "note of " + c.was);
  }
  // What comes from the listing is new, while the caller's fields above are kept.
  EXPECT_EQ(find_board(dir, "BOARD 7")->record.PHNUMBER.view(), "312-555-9997");
  EXPECT_EQ(find_board(dir, "BOARD 11")->record.PARITY, TPARITY::EVEN);
  EXPECT_FALSE(find_board(dir, "BOARD 5"));
  // The gone board's note is kept aside; last month's files are the backups.
  EXPECT_EQ(test::read_bytes(dir / "KORVANE.OLD/KORVANE0.5"), "note of BOARD 5");
  EXPECT_EQ(test::read_bytes(dir / "KORVANE0.BAK"), last_month.at("KORVANE0.FON"));
  EXPECT_EQ(test::read_bytes(dir / "KORVANE1.BAK"), last_month.at("KORVANE1.FON"));

  // Back a month later: a new board, with nothing of the gone one.
  test::RunResult third = keep(dir, boards(1, 250));
  // The listing is the first month's again, so BOARD 7, 9 and 11 change back: 3 changed among 249
  // carried over, and BOARD 5 counts as new.
  EXPECT_EQ(third.out, "Boards: 1 new, 0 gone, 3 changed, 249 carried over.\n");
  std::optional<Found> back = find_board(dir, "BOARD 5");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->record.PASSWORD.view(), "");
  EXPECT_EQ(note_of(dir, "BOARD 5"), "");
  // The returning board neither takes its old note back nor disturbs the copy set aside.
  EXPECT_EQ(test::read_bytes(dir / "KORVANE.OLD/KORVANE0.5"), "note of BOARD 5");
  // BOARD 201 is pushed back into the second file, and its note makes the way back with it.
  EXPECT_EQ(note_of(dir, "BOARD 201"), "note of BOARD 201");
  expect_note_numbers(dir);
  // Qmodem's own copies are never touched.
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FBK"));
}

TEST(MonthKeep, ChangesListsWhatKeepWouldDo) {
  test::TempDir dir;
  // With no directory files yet, every board is new, and the run still has to leave the folder
  // with nothing but the listing the helper wrote.
  test::RunResult fresh = keep(dir, boards(1, 3), "--changes");
  EXPECT_EQ(fresh.out,
            "+\tKORVANE0.FON\t1\t312-555-0001\tBOARD 1\n"
            "+\tKORVANE0.FON\t2\t312-555-0002\tBOARD 2\n"
            "+\tKORVANE0.FON\t3\t312-555-0003\tBOARD 3\n"
            "Boards: 3 new, 0 gone, 0 changed, 0 carried over.\n");
  EXPECT_EQ(fresh.err, "");
  EXPECT_EQ(fresh.exit_code, 0);
  EXPECT_EQ(test::entries_of(dir.path()), (std::set<std::string>{"CBBS.NAM"}));

  ASSERT_EQ(keep(dir, boards(1, 4)).exit_code, 0);
  const std::map<std::string, std::string> before = test::files_under(dir.path());
  std::vector<Board> month = boards(1, 4);
  month.erase(month.begin());  // BOARD 1 gone
  // The first board is erased, so index 0 is BOARD 2, 1 is BOARD 3 and 2 is BOARD 4. One keeps its
  // name, one its number, and the last keeps both but changes its codes.
  month[0].phone = "312-555-0992";
  month[1].name = "Third Board";
  month[2].settings = '0';
  month[2].speed = '!';
  month.push_back({"708-555-0100", "Suburban Node"});
  test::RunResult changes = keep(dir, month, "--changes");
  // Fields are split by tabs: mark, file, record from 1, number, name, and for a changed board
  // triples of what changed, old value and new value. Boards come in the listing's order, and the
  // gone ones follow with their old places, so BOARD 1 and BOARD 2 both show record 1.
  EXPECT_EQ(changes.out,
            "~\tKORVANE0.FON\t1\t312-555-0992\tBOARD 2\tnumber\t312-555-0002\t312-555-0992\n"
            "~\tKORVANE0.FON\t2\t312-555-0003\tThird Board\tname\tBOARD 3\tThird Board\n"
            "~\tKORVANE0.FON\t3\t312-555-0004\tBOARD 4\trate\t2400\t300\tline\t8-N-1\t7-O-1\n"
            "+\tKORVANE0.FON\t4\t708-555-0100\tSuburban Node\n"
            "-\tKORVANE0.FON\t1\t312-555-0001\tBOARD 1\n"
            "Boards: 1 new, 1 gone, 3 changed, 3 carried over.\n");
  EXPECT_EQ(changes.err, "");
  EXPECT_EQ(changes.exit_code, 0);
  // Nothing was written (the listing aside).
  std::map<std::string, std::string> after = test::files_under(dir.path());
  // The helper replaced the listing before the run, so that difference is the test's own and is
  // left out on both sides.
  after.erase("CBBS.NAM");
  std::map<std::string, std::string> expected = before;
  expected.erase("CBBS.NAM");
  EXPECT_EQ(after, expected);
}

TEST(MonthKeep, ShorterLongerAndEmptyMonths) {
  test::TempDir dir;
  // 450 boards fill two files and 50 slots of a third.
  ASSERT_EQ(keep(dir, boards(1, 450)).exit_code, 0);
  call_board(dir, "BOARD 420", "note of BOARD 420");
  call_board(dir, "BOARD 10", "note of BOARD 10");
  const std::map<std::string, std::string> long_month = test::files_under(dir.path());

  // A listing with no BBS line changes nothing.
  test::write_bytes(dir / "CBBS.NAM", "no boards this month\r\n");
  test::RunResult empty = test::run_zeblo({"--keep", "CBBS.NAM"}, {.cwd = dir.path()});
  EXPECT_EQ(empty.out, "The listing holds no BBS line; nothing was changed.\n");
  EXPECT_EQ(empty.err, "");
  EXPECT_EQ(empty.exit_code, 0);
  std::map<std::string, std::string> now = test::files_under(dir.path());
  // The test itself replaced the listing, so its old text is put back in the map; the comparison
  // then covers the names and contents of everything else.
  now["CBBS.NAM"] = long_month.at("CBBS.NAM");
  EXPECT_EQ(now, long_month);

  // A month of one file: the others are backups now, and their boards' notes kept aside.
  test::RunResult shorter = keep(dir, boards(1, 150));
  // 450 - 150 = 300 boards are gone, among them the whole of files 1 and 2.
  EXPECT_EQ(shorter.out, "Boards: 0 new, 300 gone, 0 changed, 150 carried over.\n");
  EXPECT_EQ(shorter.err, "");
  for (int batch : {0, 1, 2}) {
    EXPECT_EQ(test::read_bytes(dir / ("KORVANE" + std::to_string(batch) + ".BAK")),
              long_month.at(fon(batch)));
  }
  EXPECT_TRUE(test::path_exists(dir / fon(0)));
  EXPECT_FALSE(test::path_exists(dir / fon(1)));
  EXPECT_FALSE(test::path_exists(dir / fon(2)));
  EXPECT_EQ(note_of(dir, "BOARD 10"), "note of BOARD 10");
  // BOARD 420 is the 20th board of batch 2, 400 + 20, so its note was KORVANE2.20. It is moved,
  // not copied: the next line finds the old name gone.
  EXPECT_EQ(test::read_bytes(dir / "KORVANE.OLD/KORVANE2.20"), "note of BOARD 420");
  EXPECT_FALSE(test::path_exists(dir / "KORVANE2.20"));

  // And longer again: the new files are there, carried from what there is.
  test::RunResult longer = keep(dir, boards(1, 250));
  // Boards 151 to 250 count as new although the .BAK files still hold them: only the .FON files
  // are read as last month.
  EXPECT_EQ(longer.out, "Boards: 100 new, 0 gone, 0 changed, 150 carried over.\n");
  EXPECT_TRUE(test::path_exists(dir / fon(1)));
  expect_note_numbers(dir);
}

TEST(MonthKeep, ADamagedFileCarriesNothing) {
  // Each damage is a plain function pointer, which a lambda without captures converts to; a case
  // that needs outside values would need std::function.
  struct Case {
    const char* what;
    void (*damage)(std::string& bytes);
    std::string err;
  };
  // The last two cases overwrite a length byte. Record 17 starts at 16 * 118 = 1888 with the
  // length of its name, and byte 87 of record 1 is the length of its password; 40 and 15 are more
  // than these fields hold. The file's size stays right, so only a look at the records finds them.
  const Case cases[] = {
      {"cut short", [](std::string& bytes) { bytes.resize(100); },
       "zeblo: KORVANE0.FON holds 100 bytes, not 23600; nothing is carried over from it.\n"},
      {"too long", [](std::string& bytes) { bytes += "x"; },
       "zeblo: KORVANE0.FON holds 23601 bytes, not 23600; nothing is carried over from it.\n"},
      {"a name longer than its field",
       [](std::string& bytes) { bytes[std::size_t{16} * 118] = 40; },
       "zeblo: KORVANE0.FON: record 17 holds a text longer than its field; nothing is carried "
       "over from it.\n"},
      {"a password longer than its field", [](std::string& bytes) { bytes[87] = 15; },
       "zeblo: KORVANE0.FON: record 1 holds a text longer than its field; nothing is carried "
       "over from it.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // 210 boards put 200 in the file to be damaged and 10 in one left whole, so the test shows
    // that one bad file does not cost the other its boards.
    ASSERT_EQ(keep(dir, boards(1, 210)).exit_code, 0);
    call_board(dir, "BOARD 2", "note of BOARD 2");
    call_board(dir, "BOARD 205");
    std::string bytes = test::read_bytes(dir / fon(0));
    c.damage(bytes);
    test::write_bytes(dir / fon(0), bytes);

    test::RunResult r = keep(dir, boards(1, 210));
    EXPECT_EQ(r.err, c.err);
    // Boards of the damaged file count as new, not as gone and new, since none of its records is
    // taken as last month's.
    EXPECT_EQ(r.out, "Boards: 200 new, 0 gone, 0 changed, 10 carried over.\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(find_board(dir, "BOARD 2")->record.PASSWORD.view(), "");
    EXPECT_EQ(note_of(dir, "BOARD 2"), "");
    // The note is set aside even though its record is not carried over; left in place, it would
    // pass to whichever new board got note number 2.
    EXPECT_EQ(test::read_bytes(dir / "KORVANE.OLD/KORVANE0.2"), "note of BOARD 2");
    EXPECT_EQ(find_board(dir, "BOARD 205")->record.PASSWORD.view(), "pw BOARD 205");
    // The backup holds the damaged bytes just as they were found, so whatever the caller wrote is
    // still there to be recovered.
    EXPECT_EQ(test::read_bytes(dir / "KORVANE0.BAK"), bytes);
    expect_note_numbers(dir);
  }
}

TEST(MonthKeep, ARunFromAnotherLocationFindsTheSameBoards) {
  // Last month's files as a run from Chicago wrote them: the local numbers without 312.
  test::TempDir dir;
  std::vector<Board> month = boards(1, 4);
  month.push_back({"708-555-0005", "Suburban Node"});
  ASSERT_EQ(keep(dir, month).exit_code, 0);
  std::string bytes = test::read_bytes(dir / fon(0));
  // Only the four 312 boards are cut: "312-555-0001" from position 4 on is "555-0001". Slot 4
  // holds the 708 board, which keeps its area code.
  for (std::size_t slot = 0; slot < 4; ++slot) {
    DIAL_DIRECTORY_RECORD r = record_in(bytes, slot);
    r.PHNUMBER.assign(std::string(r.PHNUMBER.view()).substr(4));
    r.PASSWORD.assign("pw " + std::to_string(slot + 1));
    put_record(bytes, slot, r);
  }
  test::write_bytes(dir / fon(0), bytes);

  // This month from the command line, which drops no area code.
  test::RunResult r = keep(dir, month);
  // A number without its area code still counts as the same number, so nothing is reported as
  // changed, yet the new record below has the full number from the listing.
  EXPECT_EQ(r.out, "Boards: 0 new, 0 gone, 0 changed, 5 carried over.\n");
  EXPECT_EQ(r.err, "");
  for (int k = 1; k <= 4; ++k) {
    std::optional<Found> at = find_board(dir, "BOARD " + std::to_string(k));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->record.PASSWORD.view(), "pw " + std::to_string(k));
    EXPECT_EQ(at->record.PHNUMBER.view(), "312-555-000" + std::to_string(k));
  }
}

TEST(MonthKeep, CommandLines) {
  const std::string usage =
      "Only one of --keep and --changes may be given. Please try again and use one of\n"
      "\n"
      "          ZEBLO --keep [filename [MaxBaud]]     to carry last month's files over\n"
      "          ZEBLO --changes [filename [MaxBaud]]  to see what that would change\n"
      "\n";
  const std::string too_many =
      "Too many parameters. Please try again and use either\n"
      "\n"
      "          ZEBLO or ZEBLO filename [MaxBaud]\n"
      "\n"
      "with filename being the Korvane directory you wish to convert, and\n"
      "MaxBaud being an optional parameter for the maximum bps rate of your modem.\n";
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    int exit_code;
  };
  // Exit code 2 stands for a wrong command line, 1 for a listing that cannot be opened. The same
  // option given twice is refused like the two together, while --version is answered even after
  // --changes.
  const Case cases[] = {
      {{"--keep", "--changes", "CBBS.NAM"}, "", usage, 2},
      {{"--changes", "--keep"}, "", usage, 2},
      {{"--keep", "--keep", "CBBS.NAM"}, "", usage, 2},
      {{"--keep", "CBBS.NAM", "2400", "x"}, "", too_many, 2},
      {{"--changes", "--version"}, "ZEBLO Version " + std::string(kVersion) + "\n", "", 0},
      {{"--keep", "CBBS.NAM", "2400"},
       "Boards: 1 new, 0 gone, 0 changed, 0 carried over.\n",
       "",
       0},
      {{"--keep", "NOTHERE.NAM"},
       "",
       "Improper filename given. Please try again and use either\n"
       "\n"
       "          ZEBLO or ZEBLO filename [MaxBaud]\n"
       "\n"
       "with filename being the Korvane directory you wish to convert, and\n"
       "MaxBaud being an optional parameter for the maximum bps rate of your modem.\n",
       1},
  };
  for (const Case& c : cases) {
    // Reads the first two arguments, so a case needs at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // A new folder for every case: with files left from an earlier one, the board would be carried
    // over and not new.
    test::TempDir dir;
    test::write_bytes(dir / "CBBS.NAM", listing(boards(1, 1)));
    test::RunResult r = test::run_zeblo(c.args, {.cwd = dir.path()});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.exit_code);
  }
}

TEST(MonthKeep, APlainRunSettlesWhatAKilledRunLeft) {
  // A --keep run killed after the first new file: last month's file is linked aside, the
  // journal lists it.
  test::TempDir dir;
  ASSERT_EQ(keep(dir, boards(1, 3)).exit_code, 0);
  const std::string last_month = test::read_bytes(dir / fon(0));
  // The link is a second name for last month's file, not a copy, so both names share one inode.
  // Its number goes into the journal, which is why the stat comes before the journal is written.
  ASSERT_EQ(::link((dir / fon(0)).c_str(), (dir / ".KORVANE0.FON.old").c_str()), 0);
  struct stat aside {};
  ASSERT_EQ(::stat((dir / ".KORVANE0.FON.old").c_str(), &aside), 0);
  test::write_bytes(dir / ".KORVANE.KEEP", "zeblo month journal 2\naside 0 " +
                                               std::to_string(aside.st_ino) + "\ncreated 1\nend\n");
  test::write_bytes(dir / "KORVANE0.FON.new", std::string(kFileSize, 'x'));
  // The rename puts another file at the name. Writing into KORVANE0.FON in place would reach last
  // month's bytes through the shared inode and spoil the file set aside.
  ASSERT_EQ(::rename((dir / "KORVANE0.FON.new").c_str(), (dir / fon(0)).c_str()), 0);

  test::write_bytes(dir / "CBBS.NAM", listing(boards(1, 3)));
  test::RunResult r = test::run_zeblo({"CBBS.NAM", "2400"}, {.cwd = dir.path()});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "A killed zeblo --keep run had left its changes half made; they were taken back.\n");
  EXPECT_EQ(r.exit_code, 0);
  // Settling leaves neither the journal nor the file set aside, and a plain run makes no backup.
  EXPECT_EQ(test::entries_of(dir.path()), (std::set<std::string>{"CBBS.NAM", fon(0)}));
  // The plain run then wrote its own file as ever: the template's note numbers.
  EXPECT_EQ(record_in(test::read_bytes(dir / fon(0)), 0).NOTENUM, 0);
  EXPECT_NE(test::read_bytes(dir / fon(0)), last_month);
}

TEST(MonthKeep, WithoutHardLinksLastMonthIsCopiedAside) {
  if (!test::can_fail_system_calls()) GTEST_SKIP() << "no seccomp filters here";
  // A file system without hard links (FAT, or one at its link limit): the backups are copies,
  // with last month's bytes and access.
  test::TempDir dir;
  ASSERT_EQ(keep(dir, boards(1, 210)).exit_code, 0);
  // This mode differs from the 0644 that a new file usually gets, so the check at the end can tell
  // whether the copy took over the original's access.
  ASSERT_EQ(::chmod((dir / fon(0)).c_str(), 0640), 0);
  const std::map<std::string, std::string> last_month = test::files_under(dir.path());
  test::write_bytes(dir / "CBBS.NAM", listing(boards(2, 210)));
  // The filter is set up before the program starts and stays in force across exec. Both calls fail
  // with EPERM, which is what link gives on a file system without hard links; SYS_link is not
  // defined on every architecture. If the filter cannot be set, exit code 125 shows up in the
  // check below.
  test::RunResult r =
      test::run_zeblo({"--keep", "CBBS.NAM", "2400"}, {.cwd = dir.path(), .before_exec = [] {
                                                         if (!test::fail_system_calls(
                                                                 {
#ifdef SYS_link
                                                                     SYS_link,
#endif
                                                                     SYS_linkat},
                                                                 EPERM))
                                                           ::_exit(125);
                                                       }});
  EXPECT_EQ(r.err, "");
  // Boards 2 to 210 are 209 boards, so two files are still needed. BOARD 1 had no note, so no
  // KORVANE.OLD folder appears in the list at the end.
  EXPECT_EQ(r.out, "Boards: 0 new, 1 gone, 0 changed, 209 carried over.\n");
  EXPECT_EQ(r.exit_code, 0);
  for (int batch : {0, 1}) {
    std::string backup = "KORVANE" + std::to_string(batch) + ".BAK";
    EXPECT_EQ(test::read_bytes(dir / backup), last_month.at(fon(batch))) << backup;
  }
  struct stat st {};
  ASSERT_EQ(::stat((dir / "KORVANE0.BAK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640U);
  // The exact list also shows that no half-made copy or journal is left behind.
  EXPECT_EQ(test::entries_of(dir.path()),
            (std::set<std::string>{"CBBS.NAM", fon(0), fon(1), "KORVANE0.BAK", "KORVANE1.BAK"}));
}

}  // namespace
}  // namespace zeblo

namespace zeblo {
namespace {

TEST(MonthKeep, WhatAnotherUserPlantsIsNeverFollowed) {
  if (!test::can_run_as_other_user()) GTEST_SKIP() << "needs root, setpriv and user nobody";
  const std::string nothing_changed = "Nothing was changed; last month's files are as they were.\n";
  const std::string other = std::to_string(test::kOtherUser);
  // One name planted in the caller's folder. The plant function runs as the other user and by_root
  // after it as the caller, so the two files of a case can have different owners; by_root may be
  // null.
  struct Case {
    const char* what;
    const char* planted;                                    // the name planted
    std::function<bool(const test::TempDir& dir)> plant;    // as the other user
    std::function<void(const test::TempDir& dir)> by_root;  // then, as the caller
    std::string err;
  };
  // Last month set aside by a journal of the caller's: what another user put at that name.
  auto caller_journal = [](const test::TempDir& dir) {
    test::write_bytes(dir / ".KORVANE.KEEP", "zeblo month journal 2\naside 0 999999\nend\n");
  };
  const Case cases[] = {
      {"a link to the other user's folder", "KORVANE.OLD",
       [](const test::TempDir& dir) {
         return ::mkdir((dir / "theirs").c_str(), 0777) == 0 &&
                ::symlink("theirs", (dir / "KORVANE.OLD").c_str()) == 0;
       },
       nullptr, "zeblo: KORVANE.OLD: Is a symbolic link\n" + nothing_changed},
      {"the other user's folder", "KORVANE.OLD",
       [](const test::TempDir& dir) { return ::mkdir((dir / "KORVANE.OLD").c_str(), 0777) == 0; },
       nullptr, "zeblo: KORVANE.OLD: Is a directory of user " + other + "\n" + nothing_changed},
      // Finished, it would make the planted file the caller's backup.
      {"the other user's journal", ".KORVANE.KEEP",
       [](const test::TempDir& dir) {
         test::write_bytes(dir / ".KORVANE0.FON.old", "planted");
         test::write_bytes(dir / ".KORVANE.KEEP", "zeblo month journal 2\naside 0 999999\nend\n");
         return true;
       },
       nullptr,
       "zeblo: .KORVANE.KEEP is a file of user " + other +
           ", not yours or root's; it was not followed and nothing was changed.\n"},
      {"the other user's file set aside", ".KORVANE0.FON.old",
       [](const test::TempDir& dir) {
         test::write_bytes(dir / ".KORVANE0.FON.old", "planted");
         return true;
       },
       caller_journal,
       "zeblo: .KORVANE0.FON.old: Is a file of user " + other +
           "\nA killed zeblo --keep run left its changes half made and they cannot be settled; "
           "nothing was converted.\n"},
      {"a link set aside", ".KORVANE0.FON.old",
       [](const test::TempDir& dir) {
         return ::symlink("CBBS.NAM", (dir / ".KORVANE0.FON.old").c_str()) == 0;
       },
       caller_journal,
       "zeblo: .KORVANE0.FON.old: Is a symbolic link\nA killed zeblo --keep run left its changes "
       "half made and they cannot be settled; nothing was converted.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Mode 01777 lets the other user add names, while the sticky bit keeps that user from removing
    // or renaming the caller's files.
    test::TempDir dir;
    ::chmod(dir.path().c_str(), 01777);
    // Two months of the caller's, BOARD 5 with a note that the third month would set aside.
    ASSERT_EQ(keep(dir, boards(1, 10)).exit_code, 0);
    call_board(dir, "BOARD 5", "note of BOARD 5");
    // The second run carries BOARD 5 and its note over and makes backups, so the third run has
    // files of both kinds that must stay as they are.
    ASSERT_EQ(keep(dir, boards(1, 10)).exit_code, 0);
    ASSERT_TRUE(test::as_other_user([&] { return c.plant(dir); }));
    if (c.by_root) c.by_root(dir);
    // Leaving out BOARD 5 is what makes the run need KORVANE.OLD, to put the note there; without a
    // gone board that has a note, the first two cases would test nothing.
    std::vector<Board> month = boards(1, 4);
    std::vector<Board> rest = boards(6, 10);
    month.insert(month.end(), rest.begin(), rest.end());
    test::write_bytes(dir / "CBBS.NAM", listing(month));
    // Taken after the listing is written and the names are planted, so the comparison after the
    // run needs no exceptions.
    const std::map<std::string, std::string> before = test::files_under(dir.path());
    struct stat planted {};
    // lstat looks at the planted name itself; stat would follow a link and report its target.
    ASSERT_EQ(::lstat((dir / c.planted).c_str(), &planted), 0);

    test::RunResult r = test::run_zeblo({"--keep", "CBBS.NAM", "2400"}, {.cwd = dir.path()});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(test::files_under(dir.path()), before);
    // Each case on its own: a planted name gone must not hide the cases after it.
    struct stat after {};
    if (::lstat((dir / c.planted).c_str(), &after) != 0) {
      ADD_FAILURE() << c.planted << " is gone";
      continue;
    }
    // Equal contents do not prove it is the same file. The inode and the owner show that the
    // planted one was neither replaced nor taken over.
    EXPECT_EQ(after.st_ino, planted.st_ino);
    EXPECT_EQ(after.st_uid, test::kOtherUser);
  }
}

}  // namespace
}  // namespace zeblo
