/*
 * Compares the table and CSV renderings of directory records with their exact expected text.
 * Records are built from the template QREC and go, with a choice of slots and a target character
 * set, to functions that append to a string. Small wrappers start that string empty, so each
 * result can be compared whole. The tests share only the constant kSlots and can run in any order.
 */
#include "fonview/slot_listing.h"

#include <gtest/gtest.h>

namespace zeblo {
namespace {

// Fields not set here keep the values of QREC, such as the one stop bit in the expected rows.
DIAL_DIRECTORY_RECORD entry(std::string_view name, std::string_view number, std::uint16_t baud,
                            TPARITY parity = TPARITY::NONE, std::int16_t data_bits = 8) {
  DIAL_DIRECTORY_RECORD record = QREC;
  record.NAME.assign(name);
  record.PHNUMBER.assign(number);
  record.BAUD = baud;
  record.PARITY = parity;
  // LENGTH holds the data bits, shown under "Data"; it is no string length.
  record.LENGTH = data_bits;
  return record;
}

std::string table(std::span<const DIAL_DIRECTORY_RECORD> records, ShowSlots slots,
                  const Cp437Text& charset) {
  std::string out;
  append_table(out, records, slots, charset);
  return out;
}

// Gives rows only. The header is kCsvHeader, kept apart so that several files can share one.
std::string csv(std::string_view file, std::span<const DIAL_DIRECTORY_RECORD> records,
                ShowSlots slots, const Cp437Text& charset) {
  std::string out;
  append_csv(out, file, records, slots, charset);
  return out;
}

// Four slots, the third empty: names of several widths, every parity, a code page 437 letter
// (two bytes in UTF-8, one column) and a control character (two columns).
const std::vector<DIAL_DIRECTORY_RECORD> kSlots = {
    entry("Caf\x82 Board", "312-555-0001", 2400, TPARITY::EVEN, 7),
    entry("The Long Named Board, Inc.", "555-0002", 300, TPARITY::ODDD, 7),
    QREC,
    entry("Bell\x07", "1-800-555-0004", 38400),
};

// The longest name, 26 columns, plus a gap of two puts Number at the 29th column of the Name
// field. "Caf\x82 Board" is 11 bytes in UTF-8 but 10 columns, so padding by bytes would shift its
// row left by one.
TEST(SlotListing, TableAlignsColumnsByWhatTheTerminalShows) {
  Cp437Text utf8("UTF-8");
  // The last row keeps its slot number 4 although slot 3 is left out.
  EXPECT_EQ(table(kSlots, ShowSlots::kUsed, utf8),
            "Slot  Name                        Number            Bps  Data  Parity  Stop\n"
            "   1  Caf\xc3\xa9 Board                  312-555-0001     2400     7  E          1\n"
            "   2  The Long Named Board, Inc.  555-0002          300     7  O          1\n"
            "   4  Bell^G                      1-800-555-0004  38400     8  N          1\n"
            "3 of 4 slots used\n");
  // Showing the empty slot adds a row but does not change the count of used ones.
  EXPECT_EQ(table(kSlots, ShowSlots::kAll, utf8),
            "Slot  Name                        Number            Bps  Data  Parity  Stop\n"
            "   1  Caf\xc3\xa9 Board                  312-555-0001     2400     7  E          1\n"
            "   2  The Long Named Board, Inc.  555-0002          300     7  O          1\n"
            "   3                                              19200     8  N          1\n"
            "   4  Bell^G                      1-800-555-0004  38400     8  N          1\n"
            "3 of 4 slots used\n");
}

// With no rows to measure, each column is as wide as its heading.
TEST(SlotListing, EmptyDirectoryKeepsTheHeader) {
  const DIAL_DIRECTORY_RECORD empty[] = {QREC, QREC};
  EXPECT_EQ(table(empty, ShowSlots::kUsed, Cp437Text("UTF-8")),
            "Slot  Name  Number  Bps  Data  Parity  Stop\n"
            "0 of 2 slots used\n");
}

TEST(SlotListing, CsvNamesTheFileAndQuotesWhatNeedsIt) {
  Cp437Text utf8("UTF-8");
  EXPECT_EQ(kCsvHeader, "file,slot,name,number,bps,data_bits,parity,stop_bits\n");
  EXPECT_EQ(csv("dir/K,0.FON", kSlots, ShowSlots::kUsed, utf8),
            "\"dir/K,0.FON\",1,Caf\xc3\xa9 Board,312-555-0001,2400,7,E,1\n"
            "\"dir/K,0.FON\",2,\"The Long Named Board, Inc.\",555-0002,300,7,O,1\n"
            "\"dir/K,0.FON\",4,Bell^G,1-800-555-0004,38400,8,N,1\n");
  const DIAL_DIRECTORY_RECORD one[] = {QREC};
  EXPECT_EQ(csv("K.FON", one, ShowSlots::kAll, utf8), "K.FON,1,,,19200,8,N,1\n");
  // No used slot means no output at all, not even a header.
  EXPECT_EQ(csv("K.FON", one, ShowSlots::kUsed, utf8), "");
}

// A comma, a quote or a line break puts the field in quotes; blanks at its ends do not. Inner
// quotes are doubled, so a lone quote becomes four: the opening one, the doubled pair and the
// closing one.
TEST(SlotListing, CsvField) {
  struct Case {
    std::string text;
    std::string field;
  };
  const Case cases[] = {
      {"", ""},
      {"Plain Board", "Plain Board"},
      {" spaced ", " spaced "},
      {"a,b", "\"a,b\""},
      {R"(The "Pit")", R"("The ""Pit""")"},
      {R"(")", R"("""")"},
      {"two\nlines", "\"two\nlines\""},
  };
  for (const Case& c : cases) {
    // Appended after what the row holds already, which stays as it is.
    std::string out = "K.FON,";
    append_csv_field(out, c.text);
    EXPECT_EQ(out, "K.FON," + c.field) << c.text;
  }
}

TEST(SlotListing, UnknownParityShowsAsItsNumber) {
  // The letters show in the tables above; a byte no writer of ours produces still shows, as its
  // number.
  EXPECT_EQ(parity_letter(static_cast<TPARITY>(7)).view(), "7");
  // 255 is the largest value of a byte, so the result needs room for three digits.
  EXPECT_EQ(parity_letter(static_cast<TPARITY>(255)).view(), "255");
}

}  // namespace
}  // namespace zeblo
