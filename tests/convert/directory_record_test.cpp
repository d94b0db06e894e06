/*
 * Pins the byte layout of a dialling record, field by field. One test builds the expected bytes by
 * hand at fixed offsets, compares them with the encoder's output, then decodes and encodes them
 * again to show that nothing is lost on the way. The others cover the template record, the
 * fixed-capacity strings inside a record and the numbered file names.
 */
#include "convert/phone_directory.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zeblo {
namespace {

RecordBytes zeros() {
  return RecordBytes{};
}

// Writes the values one after another from offset at. There is no range check, so at plus the
// number of values must stay within the record.
void put(RecordBytes& bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
  for (std::uint8_t v : values) bytes[at++] = v;
}

TEST(DirectoryRecord, TemplateBytes) {
  RecordBytes bytes = encode_record(QREC);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), test::empty_record());
}

TEST(DirectoryRecord, EveryFieldAtItsOffset) {
  // Starting from the template matters: PROTOCOL and DUPLEX are not set below, so their expected
  // bytes at 85 and 86 are the template's.
  DIAL_DIRECTORY_RECORD r = QREC;
  r.NAME.assign("Harbor Tavern");
  r.FILLERXXX = 0x0102;
  r.PHNUMBER.assign("555-1007");
  r.BAUD = 2400;
  r.LENGTH = 7;
  r.STOP = -2;
  r.PARITY = TPARITY::ODDD;
  r.SCRIPT.assign("LOGIN.SCR");
  r.DATE.assign("05/01/89");
  r.TOTAL_CALLS = 0x01020304;
  r.FLRXXX = -1;
  r.PASSWORD.assign("pw");
  r.ENTRYNUMBER = 0x0A0B;
  r.MARKED = true;
  r.EMULATION = 3;
  r.LEARNTAG = true;
  r.NOTENUM = 0xBEEF;
  r.HASNOTE = true;
  r.XXFILLER = {1, 2, 3, 4, 5, 6, 7, 8};

  // Bytes that no put touches stay zero, so the comparison also covers the unused tail of each
  // string.
  RecordBytes expected = zeros();
  put(expected, 0, {13, 'H', 'a', 'r', 'b', 'o', 'r', ' ', 'T', 'a', 'v', 'e', 'r', 'n'});
  put(expected, 28, {0x02, 0x01});                                      // FILLERXXX
  put(expected, 30, {8, '5', '5', '5', '-', '1', '0', '0', '7'});       // PHNUMBER
  // Numbers are stored low byte first: 2400 is 0x0960, so 0x60 comes before 0x09.
  put(expected, 50, {0x60, 0x09});                                      // BAUD 2400
  put(expected, 52, {0x07, 0x00});                                      // LENGTH 7
  put(expected, 54, {0xFE, 0xFF});                                      // STOP -2
  put(expected, 56, {2});                                               // PARITY ODDD
  put(expected, 57, {9, 'L', 'O', 'G', 'I', 'N', '.', 'S', 'C', 'R'});  // SCRIPT
  put(expected, 70, {8, '0', '5', '/', '0', '1', '/', '8', '9'});       // DATE
  put(expected, 79, {0x04, 0x03, 0x02, 0x01});   // TOTAL_CALLS at an odd offset
  put(expected, 83, {0xFF, 0xFF});               // FLRXXX
  put(expected, 85, {0x20, 0x46});               // PROTOCOL, DUPLEX
  put(expected, 87, {2, 'p', 'w'});              // PASSWORD
  put(expected, 102, {0x0B, 0x0A});              // ENTRYNUMBER
  put(expected, 104, {1, 3, 1});                 // MARKED, EMULATION, LEARNTAG
  put(expected, 107, {0xEF, 0xBE});              // NOTENUM
  put(expected, 109, {1});                       // HASNOTE
  put(expected, 110, {1, 2, 3, 4, 5, 6, 7, 8});  // XXFILLER
  EXPECT_EQ(encode_record(r), expected);

  // Decoding gives back every byte, also those after each string's length.
  EXPECT_EQ(encode_record(decode_record(expected)), expected);
}

TEST(DirectoryRecord, StringKeepsBytesAfterItsLength) {
  PString<8> s;
  s.assign("ABCDEFGHIJ");  // longer than the capacity: first 8 kept
  EXPECT_EQ(s.view(), "ABCDEFGH");
  s.assign("xy");
  EXPECT_EQ(s.view(), "xy");
  // Assigning "xy" sets the length to 2 and overwrites two characters; C to H remain from the
  // earlier value.
  EXPECT_EQ(std::string_view(s.chars.data(), 8), "xyCDEFGH");
}

TEST(DirectoryRecord, FileNames) {
  EXPECT_EQ(fon_file_name(0), "KORVANE0.FON");
  EXPECT_EQ(fon_file_name(2), "KORVANE2.FON");
}

}  // namespace
}  // namespace zeblo
