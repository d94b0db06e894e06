/*
 * Follows listing entries on their way to dialling records. The first tests take the single steps:
 * parity code to line settings, rate code and modem speed to a baud rate, phone number to dial
 * string. The batch tests then fill the global KORVANEDIR, set MAXBAUD and SETFROM where they
 * matter, and read the outcome from QDIR. Both tables and the settings are shared state, so the
 * fixture prepares the listing and resets the settings around each test.
 */
#include "convert/entry_conversion.h"

#include <gtest/gtest.h>

#include "convert/listing_reader.h"
#include "convert/settings.h"

namespace zeblo {
namespace {

TEST(EntryConversion, LineSettings) {
  struct Case {
    std::string_view code;
    TPARITY parity;
    int data_bits;
  };
  // Only "0" and "7" give seven data bits. Every other code here, the empty one included, falls
  // back to eight bits without parity.
  const Case cases[] = {
      {"0", TPARITY::ODDD, 7}, {"7", TPARITY::EVEN, 7}, {"8", TPARITY::NONE, 8},
      {"", TPARITY::NONE, 8},  {"E", TPARITY::NONE, 8}, {"N", TPARITY::NONE, 8},
      {"1", TPARITY::NONE, 8}, {" ", TPARITY::NONE, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LineSettings s = line_settings(c.code);
    EXPECT_EQ(s.parity, c.parity);
    EXPECT_EQ(s.data_bits, c.data_bits);
    EXPECT_EQ(s.stop_bits, 1);
  }
}

TEST(EntryConversion, RateIsTheCodesRateCappedByTheModem) {
  // Columns: MAXBAUD 300, 2400, 9600, 14400, 19200, 38400.
  const std::uint16_t modems[] = {300, 2400, 9600, 14400, 19200, 38400};
  struct Case {
    std::string_view code;
    // Indexed in step with modems. The type is unsigned because 38400 does not fit in a signed
    // 16-bit number.
    std::uint16_t rates[6];
  };
  // The slower codes hold only up to 9600: "@" gives 300 at 300, 1200 at 2400 and 9600, but the
  // modem's own 14400 at 14400.
  const Case cases[] = {
      {"~", {300, 2400, 9600, 14400, 19200, 38400}}, {"+", {300, 2400, 9600, 14400, 19200, 38400}},
      {"&", {300, 2400, 9600, 14400, 19200, 38400}}, {"D", {300, 2400, 9600, 14400, 19200, 38400}},
      {"%", {300, 2400, 9600, 14400, 19200, 38400}}, {"|", {300, 2400, 2400, 14400, 19200, 38400}},
      {"-", {300, 2400, 2400, 14400, 19200, 38400}}, {"@", {300, 1200, 1200, 14400, 19200, 38400}},
      {"$", {300, 1200, 1200, 14400, 19200, 38400}}, {"!", {300, 300, 300, 14400, 19200, 38400}},
      {"d", {300, 2400, 9600, 14400, 19200, 38400}},  // codes are case-exact
      {"X", {300, 2400, 9600, 14400, 19200, 38400}}, {"", {300, 2400, 9600, 14400, 19200, 38400}},
  };
  for (const Case& c : cases) {
    for (std::size_t m = 0; m < std::size(modems); ++m) {
      SCOPED_TRACE(std::string(c.code) + " at " + std::to_string(modems[m]));
      // The modem's speed goes into both calls, since the rate of a code depends on it as well as
      // the cap.
      EXPECT_EQ(capped_rate(code_rate(c.code, modems[m]), modems[m]), c.rates[m]);
    }
  }
}

TEST(EntryConversion, DialStringDropsOnlyTheLocalAreaCode) {
  struct Case {
    std::string_view phone;
    std::uint8_t setfrom;
    std::string_view dialled;
  };
  // The area code goes only when it opens the number and belongs to the caller's own area. A 312
  // after "1-", in brackets or in the middle leaves the number whole.
  const Case cases[] = {
      {"312-555-1007", kFromChicago, "555-1007"},
      {"708-555-1007", kFromChicago, "708-555-1007"},
      {"708-555-1007", kFrom708Suburbs, "555-1007"},
      {"312-555-1007", kFrom708Suburbs, "312-555-1007"},
      {"312-555-1007", kFromOuterSuburbs, "312-555-1007"},
      {"708-555-1007", kNotChosen, "708-555-1007"},
      {"1-312-555-10", kFromChicago, "1-312-555-10"},
      {"815-312-1007", kFromChicago, "815-312-1007"},
      {"(312)555-100", kFromChicago, "(312)555-100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + " from " + std::to_string(c.setfrom));
    EXPECT_EQ(dial_string(c.phone, c.setfrom), c.dialled);
  }
}

class BatchConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    // The whole table is filled, so an entry taken from the wrong index shows by its number: index
    // 200 holds "312-555-1200" and "Entry 201".
    for (std::size_t i = 0; i < kListingCapacity; ++i) {
      KORVANEDIR[i] = {};
      KORVANEDIR[i].PHNUMBER.assign("312-555-" + std::to_string(1000 + i));
      KORVANEDIR[i].NAME.assign("Entry " + std::to_string(i + 1) + std::string(20, ' '));
      KORVANEDIR[i].PARITY.assign("7");
      KORVANEDIR[i].RATE.assign("@");
    }
  }
  void TearDown() override { reset_settings(); }
};

TEST_F(BatchConversion, EntriesGoToTheSlotsFromTheFirst) {
  MAXBAUD = 2400;
  SETFROM = kFromChicago;
  // Batches count from 0 and hold 200 entries, so batch 1 covers indexes 200 to 399. With true the
  // whole batch is converted, although the count is 0.
  KORVANE_TO_QMODEM(1, 0, true);
  EXPECT_EQ(QDIR[0].NAME.view(), "Entry 201");
  EXPECT_EQ(QDIR[199].NAME.view(), "Entry 400");
  EXPECT_EQ(QDIR[0].PHNUMBER.view(), "555-1200");
  // Code "@" on a 2400 modem gives 1200.
  EXPECT_EQ(QDIR[0].BAUD, 1200);
  EXPECT_EQ(QDIR[0].PARITY, TPARITY::EVEN);
  EXPECT_EQ(QDIR[0].LENGTH, 7);

  // With false the count decides: five entries from index 400 on.
  KORVANE_TO_QMODEM(2, 5, false);
  EXPECT_EQ(QDIR[0].NAME.view(), "Entry 401");
  EXPECT_EQ(QDIR[4].NAME.view(), "Entry 405");
  // Every later slot is an empty entry, byte for byte: nothing of batch 1 survives.
  for (std::size_t slot = 5; slot < kDirectorySlots; ++slot) {
    ASSERT_EQ(encode_record(QDIR[slot]), encode_record(QREC)) << "slot " << slot + 1;
  }
}

TEST_F(BatchConversion, NamesLoseTrailingSpacesThenAreCut) {
  struct Case {
    std::string name, stored;
  };
  // 26 letters, a space and 5 letters make 32 characters. The strip finds no space at the end, and
  // the cut to 27 then leaves one there.
  const std::string thirty_two = std::string(26, 'a') + " " + "bcdef";
  const Case cases[] = {
      {"  Leading stays   ", "  Leading stays"},
      {std::string(32, ' '), ""},
      {thirty_two, std::string(26, 'a') + " "},  // cut after the strip: ends in a space
      {"Tab\t", "Tab\t"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) KORVANEDIR[i].NAME.assign(cases[i].name);
  KORVANE_TO_QMODEM(0, static_cast<std::uint8_t>(std::size(cases)), false);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(QDIR[i].NAME.view(), cases[i].stored);
  }
  // A shorter name after a longer one leaves no trace of it in the record's bytes.
  KORVANEDIR[0].NAME.assign("X");
  KORVANE_TO_QMODEM(0, 1, false);
  RecordBytes bytes = encode_record(QDIR[0]);
  // Byte 0 is the length and the characters follow. Byte 2 held the second leading space of the
  // earlier name, so a 0 there shows that the slot was cleared first.
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 'X');
  EXPECT_EQ(bytes[2], 0);
}

}  // namespace
}  // namespace zeblo
