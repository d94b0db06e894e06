/*
 * Feeds listings to the scanner and compares the boards it leaves in the global table KORVANEDIR.
 * scan() cuts a text into chunks, hands them to feed() until that returns false, calls finish()
 * only if it never did, and copies the boards out through stored(). Each scan fills the same
 * table, so the copy has to be made before the next one starts. The last test sets the global
 * INFILE and reads real files through GET_KORVANE_RECORDS() instead.
 */
#include "convert/listing_reader.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "convert/settings.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

using test::bbs_line;

struct Entry {
  std::string phone, name, parity, rate;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.phone << "|" << e.name << "|" << e.parity << "|" << e.rate << "}";
}

std::vector<Entry> stored(std::uint16_t count) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const KORVANE_DIRECTORY_RECORD& r = KORVANEDIR[i];
    entries.push_back({std::string(r.PHNUMBER.view()), std::string(r.NAME.view()),
                       std::string(r.PARITY.view()), std::string(r.RATE.view())});
  }
  return entries;
}

// Scans bytes in chunks of the given size, so a line split across reads is covered too.
std::vector<Entry> scan(std::string_view bytes, std::size_t chunk) {
  ListingScanner scanner;
  bool more = true;
  for (std::size_t at = 0; more && at < bytes.size(); at += chunk) {
    // The last chunk is cut to the bytes that are left: 100 bytes in chunks of 7 end with a chunk
    // of 2.
    more = scanner.feed(std::span(bytes.data() + at, std::min(chunk, bytes.size() - at)));
  }
  // finish() ends a last line that has no line end of its own. It is skipped once feed() has said
  // that it wants no more.
  if (more) scanner.finish();
  return stored(scanner.count());
}

const std::string kPhone = "312-555-1007";  // a 12-character number
// The number is at offsets 0 to 11, the name in 32 columns from offset 15, the parity at 58 and
// the rate at 59.
const std::string kLine = bbs_line(kPhone, "Lakefront Exchange", '7', '~');
// A stored name keeps the padding of its column: 18 characters and 14 spaces make 32.
const Entry kEntry = {kPhone, "Lakefront Exchange              ", "7", "~"};

TEST(ListingReader, LineRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Entry> entries;
  };
  // 1 + 30 + 1 = 32 characters fill the name column, and the different letters at both ends would
  // reveal a shift by one.
  const std::string name32 = "N" + std::string(30, 'a') + "Z";
  // The literal is in two parts because "\x00B" would be read as one escape. The length is given
  // because a string made from a bare pointer would end at the NUL.
  const std::string raw(
      "\x80\xff\x00"
      "B",
      4);
  // The shortest line that counts has 16 characters: 12 of number, 3 between and 1 of name. In the
  // case of 100 characters the excess is nines, so if the 20 past column 80 were taken for a new
  // line, they would start with a digit, be long enough and appear as an extra board.
  const Case cases[] = {
      {"empty file", "", {}},
      {"only Ctrl-Z", "\x1a", {}},
      {"CR LF ends", kLine + "\r\n" + kLine + "\r\n", {kEntry, kEntry}},
      {"lone CR ends", kLine + "\r" + kLine, {kEntry, kEntry}},
      {"lone LF ends", kLine + "\n" + kLine + "\n", {kEntry, kEntry}},
      {"LF CR is two ends", kLine + "\n\r" + kLine, {kEntry, kEntry}},
      {"last line without end", kLine, {kEntry}},
      {"Ctrl-Z mid line ends all",
       kLine.substr(0, 20) + "\x1a" + "\r\n" + kLine,
       {{kPhone, "Lakef", "", ""}}},
      {"15 characters: skipped", kPhone + "   ", {}},
      {"16 characters: one-letter name", kPhone + "   X", {{kPhone, "X", "", ""}}},
      {"spaces as name", kPhone + std::string(40, ' '), {{kPhone, std::string(32, ' '), "", ""}}},
      {"59 characters: parity only",
       kPhone + "   " + name32 + std::string(11, ' ') + "0",
       {{kPhone, name32, "0", ""}}},
      {"leading 0: skipped", "0" + kLine.substr(1), {}},
      {"leading space: skipped", " " + kLine, {}},
      {"leading letter: skipped", "P" + kLine.substr(1), {}},
      {"leading 9: kept", "9" + kLine.substr(1), {{"9" + kPhone.substr(1), kEntry.name, "7", "~"}}},
      {"header between lines",
       kLine + "\r\n\r\nPhone   Name of System\r\n" + kLine,
       {kEntry, kEntry}},
      {"100 characters: next line starts fresh",
       kLine + std::string(40, '9') + "\r\n" + kLine,
       {kEntry, kEntry}},
      {"long lines end at a lone CR or LF",
       kLine + std::string(300, 'x') + "\r" + kLine + std::string(300, 'y') + "\n" + kLine,
       {kEntry, kEntry, kEntry}},
      {"Ctrl-Z past column 80 ends all",
       kLine + std::string(40, 'x') + "\x1a" + "\r\n" + kLine,
       {kEntry}},
      {"8-bit and NUL bytes kept", kPhone + "   " + raw, {{kPhone, raw, "", ""}}},
  };
  for (const Case& c : cases) {
    // Chunks that cut lines, line ends and the 80th column everywhere.
    for (std::size_t chunk :
         {c.bytes.size() + 1, std::size_t{1}, std::size_t{7}, std::size_t{80}}) {
      // The first size passes the whole text at once. Chunks of 1 part every CR from its LF, so
      // the scanner has to remember across calls that a CR came last.
      SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
      EXPECT_EQ(scan(c.bytes, chunk), c.entries);
    }
  }
}

std::string lines(std::initializer_list<std::string> each) {
  std::string text;
  for (const std::string& line : each) text += line + "\r\n";
  return text;
}

TEST(ListingReader, ReadsAListingSavedAsUtf8AsItsOriginal) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Entry> entries;
  };
  // Left in the text, these bytes would stand where the first digit of a number belongs, and the
  // first board would be skipped.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string plain = bbs_line("312-555-0001", "Plain Board", '8', '~');
  const Entry plain_entry = {"312-555-0001", "Plain Board" + std::string(21, ' '), "8", "~"};
  // A 7-O-1 board at 300 bps, with letters and shades beyond ASCII: as UTF-8, its columns 59
  // and 60 lie past byte 100.
  const std::string cafe_name = "Caf\x82 Ol\x82 " + std::string(23, '\xB1');
  // As UTF-8, two letters take 2 bytes and 23 shades take 3, so the name grows by 2 + 46 = 48
  // bytes and the parity moves from offset 58 to 106. The limit of 80 columns must therefore count
  // characters, or parity and rate would be cut off.
  const std::string cafe = bbs_line("312-555-0002", cafe_name, '0', '!');
  const Entry cafe_entry = {"312-555-0002", cafe_name, "0", "!"};
  const std::string cafe_utf8 = test::saved_as_utf8(cafe);
  // The same line read byte for byte, as it was before: every column after the name moves.
  const Entry cafe_shifted = {"312-555-0002", cafe_utf8.substr(15, 32), cafe_utf8.substr(58, 1),
                              cafe_utf8.substr(59, 1)};
  // Code page 437 "\xC3\x84" (a box side and a-umlaut) happens to spell UTF-8 for A-umlaut.
  const std::string spells = bbs_line("312-555-0003", "\xC3\x84rger Node", '0', '!');
  // Read as UTF-8, the pair would be one character and all that follows would move one column
  // left, so the parity column would hold the "!" of the rate.
  const Entry spells_entry = {"312-555-0003", "\xC3\x84rger Node" + std::string(21, ' '), "0", "!"};
  // UTF-8 with a character code page 437 lacks: the euro sign in the place of an "E".
  std::string euro = test::saved_as_utf8(bbs_line("312-555-0004", "Euro Board", '0', '!'));
  // One byte becomes three, which moves parity and rate to offsets 60 and 61. Read byte for byte,
  // both columns then hold spaces.
  euro.replace(15, 1, "\xE2\x82\xAC");
  const Entry euro_bytes = {"312-555-0004", euro.substr(15, 32), euro.substr(58, 1),
                            euro.substr(59, 1)};
  // The unknown character takes one column as "?", so the columns after it are in their places
  // again.
  const Entry euro_unknown = {"312-555-0004", "?uro Board" + std::string(22, ' '), "0", "!"};
  const std::string header = "  \xC9\xCD\xCD Chicago Area BBS Listing \xCD\xCD\xBB";

  // One reading holds for the whole listing. The "Sysop" line gives no board, yet its stray byte
  // makes the board above it come out byte for byte too, so a scanner cannot settle a line with
  // high characters before it has seen what follows.
  const Case cases[] = {
      {"code page 437 as it came",
       lines({header, plain, cafe, plain}),
       {plain_entry, cafe_entry, plain_entry}},
      {"saved as UTF-8",
       test::saved_as_utf8(lines({header, plain, cafe, plain})),
       {plain_entry, cafe_entry, plain_entry}},
      {"saved as UTF-8 with a byte order mark",
       bom + test::saved_as_utf8(lines({header, plain, cafe, plain})),
       {plain_entry, cafe_entry, plain_entry}},
      {"a byte order mark before the first board",
       bom + lines({plain, plain}),
       {plain_entry, plain_entry}},
      {"a byte order mark alone", bom, {}},
      // Code page 437 whose high characters spell UTF-8 lines up only as bytes.
      {"code page 437 that spells UTF-8",
       lines({plain, spells, plain}),
       {plain_entry, spells_entry, plain_entry}},
      {"and a lone board that does, with nothing to line up with", lines({spells}), {spells_entry}},
      // Text that is no code page 437 listing saved as UTF-8 is read byte for byte.
      {"a stray byte rules UTF-8 out",
       test::saved_as_utf8(lines({plain, cafe})) + "Sysop J\x94rg\r\n",
       {plain_entry, cafe_shifted}},
      {"a character code page 437 lacks",
       lines({plain, euro, plain}),
       {plain_entry, euro_bytes, plain_entry}},
      {"unless a byte order mark says UTF-8",
       bom + lines({plain, euro, plain}),
       {plain_entry, euro_unknown, plain_entry}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk :
         {c.bytes.size() + 1, std::size_t{1}, std::size_t{7}, std::size_t{80}}) {
      SCOPED_TRACE(std::string(c.what) + ", chunks of " + std::to_string(chunk));
      EXPECT_EQ(scan(c.bytes, chunk), c.entries);
    }
  }
}

TEST(ListingReader, UnixLineEndsReadLikeDos) {
  std::string dos = test::listing_of(250, "\r\n");
  std::string unix_ends = test::listing_of(250, "\n");
  std::vector<Entry> from_dos = scan(dos, 4096);
  // Without this, two empty results would pass as equal.
  EXPECT_EQ(from_dos.size(), 250U);
  EXPECT_EQ(scan(unix_ends, 4096), from_dos);
}

TEST(ListingReader, StopsAtTheTablesEnd) {
  // 600 boards fill the table without overflow, 601 is the first count that overflows, and 1000
  // must still leave the count at 600.
  for (int n : {600, 601, 1000}) {
    SCOPED_TRACE(n);
    ListingScanner scanner;
    std::string bytes = test::listing_of(n);
    bool more = scanner.feed(bytes);
    if (more) scanner.finish();
    EXPECT_EQ(scanner.count(), 600);
    EXPECT_EQ(scanner.overflowed(), n > 600);
    // The last slot still holds the 600th board, so the surplus has not been written over it.
    EXPECT_EQ(KORVANEDIR[599].NAME.view().substr(0, 10), "BOARD 600 ");
  }
}

TEST(ListingReader, ReadsTheNamedFile) {
  test::TempDir dir;
  test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(3));
  INFILE = dir / "CBBS0589.NAM";
  ListingResult result = GET_KORVANE_RECORDS();
  EXPECT_EQ(result.status, ListingStatus::kRead);
  EXPECT_EQ(result.count, 3);
  EXPECT_EQ(KORVANEDIR[2].PHNUMBER.view(), "312-555-0003");

  // The end of the file ends a last line that has neither a line end nor a Ctrl-Z.
  test::write_bytes(dir / "CUT.NAM", test::bbs_line("312-555-0001", "First") + "\r\n" +
                                         test::bbs_line("312-555-0002", "Last"));
  INFILE = dir / "CUT.NAM";
  result = GET_KORVANE_RECORDS();
  EXPECT_EQ(result.count, 2);
  EXPECT_EQ(KORVANEDIR[1].PHNUMBER.view(), "312-555-0002");

  test::write_bytes(dir / "BIG.NAM", test::listing_of(601));
  INFILE = dir / "BIG.NAM";
  result = GET_KORVANE_RECORDS();
  EXPECT_EQ(result.status, ListingStatus::kTooMany);
  // The first 600 boards stay usable although the status reports too many.
  EXPECT_EQ(result.count, 600);

  // All three get the same status, though on Linux a folder can be opened for reading and only
  // fails at the first read().
  for (const std::string& name : {dir / "MISSING.NAM", dir.path(), std::string()}) {
    SCOPED_TRACE(name);
    INFILE = name;
    EXPECT_EQ(GET_KORVANE_RECORDS().status, ListingStatus::kCannotOpen);
  }
  // INFILE is global and would keep its last value for the tests that follow.
  reset_settings();
}

}  // namespace
}  // namespace zeblo
