#include "convert/listing_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/settings.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

using test::BBS_LINE;

struct Entry {
  std::string phone, name, parity, rate;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.phone << "|" << e.name << "|" << e.parity << "|" << e.rate << "}";
}

std::vector<Entry> STORED(std::uint16_t count) {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const KORVANE_DIRECTORY_RECORD& r = KORVANEDIR[i];
    entries.push_back({std::string(r.PHNUMBER.view()), std::string(r.NAME.view()),
                       std::string(r.PARITY.view()), std::string(r.RATE.view())});
  }
  return entries;
}

// Scans bytes in chunks of the given size, so a line split across reads is covered too.
std::vector<Entry> SCAN(std::string_view bytes, std::size_t chunk) {
  LISTING_SCANNER scanner;
  bool more = true;
  for (std::size_t at = 0; more && at < bytes.size(); at += chunk) {
    more = scanner.FEED(std::span(bytes.data() + at, std::min(chunk, bytes.size() - at)));
  }
  if (more) scanner.FINISH();
  return STORED(scanner.COUNT());
}

const std::string P = "312-555-1007";  // a 12-character number
const std::string LINE = BBS_LINE(P, "Lakefront Exchange", '7', '~');
const Entry ENTRY = {P, "Lakefront Exchange              ", "7", "~"};

TEST(ListingReader, LineRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Entry> entries;
  };
  const std::string name32 = "N" + std::string(30, 'a') + "Z";
  const std::string RAW(
      "\x80\xff\x00"
      "B",
      4);
  const Case cases[] = {
      {"empty file", "", {}},
      {"only Ctrl-Z", "\x1a", {}},
      {"CR LF ends", LINE + "\r\n" + LINE + "\r\n", {ENTRY, ENTRY}},
      {"lone CR ends", LINE + "\r" + LINE, {ENTRY, ENTRY}},
      {"lone LF ends", LINE + "\n" + LINE + "\n", {ENTRY, ENTRY}},
      {"LF CR is two ends", LINE + "\n\r" + LINE, {ENTRY, ENTRY}},
      {"last line without end", LINE, {ENTRY}},
      {"Ctrl-Z mid line ends all",
       LINE.substr(0, 20) + "\x1a" + "\r\n" + LINE,
       {{P, "Lakef", "", ""}}},
      {"15 characters: skipped", P + "   ", {}},
      {"16 characters: one-letter name", P + "   X", {{P, "X", "", ""}}},
      {"spaces as name", P + std::string(40, ' '), {{P, std::string(32, ' '), "", ""}}},
      {"59 characters: parity only",
       P + "   " + name32 + std::string(11, ' ') + "0",
       {{P, name32, "0", ""}}},
      {"leading 0: skipped", "0" + LINE.substr(1), {}},
      {"leading space: skipped", " " + LINE, {}},
      {"leading letter: skipped", "P" + LINE.substr(1), {}},
      {"leading 9: kept", "9" + LINE.substr(1), {{"9" + P.substr(1), ENTRY.name, "7", "~"}}},
      {"header between lines", LINE + "\r\n\r\nPhone   Name of System\r\n" + LINE, {ENTRY, ENTRY}},
      {"100 characters: next line starts fresh",
       LINE + std::string(40, '9') + "\r\n" + LINE,
       {ENTRY, ENTRY}},
      {"8-bit and NUL bytes kept", P + "   " + RAW, {{P, RAW, "", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SCAN(c.bytes, c.bytes.size() + 1), c.entries);
    EXPECT_EQ(SCAN(c.bytes, 1), c.entries);
  }
}

TEST(ListingReader, UnixLineEndsReadLikeDos) {
  std::string dos = test::LISTING_OF(250, "\r\n");
  std::string unix_ends = test::LISTING_OF(250, "\n");
  std::vector<Entry> from_dos = SCAN(dos, 4096);
  EXPECT_EQ(from_dos.size(), 250u);
  EXPECT_EQ(SCAN(unix_ends, 4096), from_dos);
}

TEST(ListingReader, StopsAtTheTablesEnd) {
  for (int n : {600, 601, 1000}) {
    SCOPED_TRACE(n);
    LISTING_SCANNER scanner;
    std::string bytes = test::LISTING_OF(n);
    bool more = scanner.FEED(bytes);
    if (more) scanner.FINISH();
    EXPECT_EQ(scanner.COUNT(), 600);
    EXPECT_EQ(scanner.OVERFLOWED(), n > 600);
    EXPECT_EQ(KORVANEDIR[599].NAME.view().substr(0, 10), "BOARD 600 ");
  }
}

TEST(ListingReader, ReadsTheNamedFile) {
  test::TempDir dir;
  test::WRITE_BYTES(dir / "CBBS0589.NAM", test::LISTING_OF(3));
  INFILE = dir / "CBBS0589.NAM";
  ListingResult result = GET_KORVANE_RECORDS();
  EXPECT_EQ(result.status, ListingStatus::READ);
  EXPECT_EQ(result.count, 3);
  EXPECT_EQ(KORVANEDIR[2].PHNUMBER.view(), "312-555-0003");

  test::WRITE_BYTES(dir / "BIG.NAM", test::LISTING_OF(601));
  INFILE = dir / "BIG.NAM";
  result = GET_KORVANE_RECORDS();
  EXPECT_EQ(result.status, ListingStatus::TOO_MANY);
  EXPECT_EQ(result.count, 600);

  for (std::string name : {dir / "MISSING.NAM", dir.path(), std::string()}) {
    SCOPED_TRACE(name);
    INFILE = name;
    EXPECT_EQ(GET_KORVANE_RECORDS().status, ListingStatus::CANNOT_OPEN);
  }
  RESET_SETTINGS();
}

}  // namespace
}  // namespace zeblo
