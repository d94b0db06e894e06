#include "fonview/slot_listing.h"

#include <gtest/gtest.h>

namespace zeblo {
namespace {

DIAL_DIRECTORY_RECORD entry(std::string_view name, std::string_view number, std::uint16_t baud,
                            TPARITY parity = TPARITY::NONE, std::int16_t data_bits = 8) {
  DIAL_DIRECTORY_RECORD record = QREC;
  record.NAME.assign(name);
  record.PHNUMBER.assign(number);
  record.BAUD = baud;
  record.PARITY = parity;
  record.LENGTH = data_bits;
  return record;
}

// Four slots, the third empty: names of several widths, every parity, a code page 437 letter
// (two bytes in UTF-8, one column) and a control character (two columns).
const std::vector<DIAL_DIRECTORY_RECORD> kSlots = {
    entry("Caf\x82 Board", "312-555-0001", 2400, TPARITY::EVEN, 7),
    entry("The Long Named Board, Inc.", "555-0002", 300, TPARITY::ODDD, 7),
    QREC,
    entry("Bell\x07", "1-800-555-0004", 38400),
};

TEST(SlotListing, TableAlignsColumnsByWhatTheTerminalShows) {
  Cp437Text utf8("UTF-8");
  EXPECT_EQ(format_table(kSlots, ShowSlots::kUsed, utf8),
            "Slot  Name                        Number            Bps  Data  Parity  Stop\n"
            "   1  Caf\xc3\xa9 Board                  312-555-0001     2400     7  E          1\n"
            "   2  The Long Named Board, Inc.  555-0002          300     7  O          1\n"
            "   4  Bell^G                      1-800-555-0004  38400     8  N          1\n"
            "3 of 4 slots used\n");
  EXPECT_EQ(format_table(kSlots, ShowSlots::kAll, utf8),
            "Slot  Name                        Number            Bps  Data  Parity  Stop\n"
            "   1  Caf\xc3\xa9 Board                  312-555-0001     2400     7  E          1\n"
            "   2  The Long Named Board, Inc.  555-0002          300     7  O          1\n"
            "   3                                              19200     8  N          1\n"
            "   4  Bell^G                      1-800-555-0004  38400     8  N          1\n"
            "3 of 4 slots used\n");
}

TEST(SlotListing, EmptyDirectoryKeepsTheHeader) {
  EXPECT_EQ(format_table({QREC, QREC}, ShowSlots::kUsed, Cp437Text("UTF-8")),
            "Slot  Name  Number  Bps  Data  Parity  Stop\n"
            "0 of 2 slots used\n");
}

TEST(SlotListing, CsvNamesTheFileAndQuotesWhatNeedsIt) {
  Cp437Text utf8("UTF-8");
  EXPECT_EQ(csv_header(), "file,slot,name,number,bps,data_bits,parity,stop_bits\n");
  EXPECT_EQ(format_csv("dir/K,0.FON", kSlots, ShowSlots::kUsed, utf8),
            "\"dir/K,0.FON\",1,Caf\xc3\xa9 Board,312-555-0001,2400,7,E,1\n"
            "\"dir/K,0.FON\",2,\"The Long Named Board, Inc.\",555-0002,300,7,O,1\n"
            "\"dir/K,0.FON\",4,Bell^G,1-800-555-0004,38400,8,N,1\n");
  EXPECT_EQ(format_csv("K.FON", {QREC}, ShowSlots::kAll, utf8), "K.FON,1,,,19200,8,N,1\n");
  EXPECT_EQ(format_csv("K.FON", {QREC}, ShowSlots::kUsed, utf8), "");
}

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
  for (const Case& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;
}

TEST(SlotListing, UnknownParityShowsAsItsNumber) {
  // The letters show in the tables above; a byte no writer of ours produces still shows, as its
  // number.
  EXPECT_EQ(parity_letter(static_cast<TPARITY>(7)), "7");
}

}  // namespace
}  // namespace zeblo
