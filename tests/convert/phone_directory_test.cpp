/*
 * Pins the byte layout of a directory record, the behaviour of its fixed-size strings and the
 * output file names. The record tests start from zeros, PUT the expected bytes at literal offsets
 * and compare the whole with what ENCODE_RECORD returns, so a stray byte in a gap fails just as a
 * wrong field does. Because the offsets are plain numbers, a field that moves in the struct cannot
 * move the expectation along with it.
 */
#include "convert/phone_directory.h"

#include <gtest/gtest.h>

namespace zeblo {
namespace {

RecordBytes ZEROS() {
  return RecordBytes{};
}

// Writes values to consecutive bytes starting at at. The caller must keep the run inside the
// record.
void PUT(RecordBytes& bytes, std::size_t at, std::initializer_list<std::uint8_t> values) {
  for (std::uint8_t v : values) bytes[at++] = v;
}

TEST(PhoneDirectory, TemplateBytes) {
  RecordBytes expected = ZEROS();
  PUT(expected, 50, {0x00, 0x4B});  // BAUD 19200
  PUT(expected, 52, {0x08, 0x00});  // LENGTH 8
  PUT(expected, 54, {0x01, 0x00});  // STOP 1
  PUT(expected, 85, {0x20});        // PROTOCOL blank
  PUT(expected, 86, {0x46});        // DUPLEX 'F'
  EXPECT_EQ(ENCODE_RECORD(QREC), expected);
}

TEST(PhoneDirectory, EveryFieldAtItsOffset) {
  // PROTOCOL and DUPLEX are not set below, so they must come out with the template's blank and
  // 'F'.
  DIAL_DIRECTORY_RECORD r = QREC;
  r.NAME.assign("Harbor Tavern");
  r.FILLERXXX = 0x0102;
  r.PHNUMBER.assign("555-1007");
  r.BAUD = 2400;
  r.LENGTH = 7;
  // A negative value checks the sign: -2 is 0xFFFE in 16 bits, so FE comes first, then FF.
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

  RecordBytes expected = ZEROS();
  PUT(expected, 0, {13, 'H', 'a', 'r', 'b', 'o', 'r', ' ', 'T', 'a', 'v', 'e', 'r', 'n'});
  PUT(expected, 28, {0x02, 0x01});                                      // FILLERXXX
  PUT(expected, 30, {8, '5', '5', '5', '-', '1', '0', '0', '7'});       // PHNUMBER
  PUT(expected, 50, {0x60, 0x09});                                      // BAUD 2400
  PUT(expected, 52, {0x07, 0x00});                                      // LENGTH 7
  PUT(expected, 54, {0xFE, 0xFF});                                      // STOP -2
  PUT(expected, 56, {2});                                               // PARITY ODDD
  PUT(expected, 57, {9, 'L', 'O', 'G', 'I', 'N', '.', 'S', 'C', 'R'});  // SCRIPT
  // The length byte at 70 and eight characters at 71 to 78 fill this field, so the next one starts
  // at 79 without padding.
  PUT(expected, 70, {8, '0', '5', '/', '0', '1', '/', '8', '9'});       // DATE
  PUT(expected, 79, {0x04, 0x03, 0x02, 0x01});   // TOTAL_CALLS at an odd offset
  PUT(expected, 83, {0xFF, 0xFF});               // FLRXXX
  PUT(expected, 85, {0x20, 0x46});               // PROTOCOL, DUPLEX
  PUT(expected, 87, {2, 'p', 'w'});              // PASSWORD
  PUT(expected, 102, {0x0B, 0x0A});              // ENTRYNUMBER
  PUT(expected, 104, {1, 3, 1});                 // MARKED, EMULATION, LEARNTAG
  PUT(expected, 107, {0xEF, 0xBE});              // NOTENUM
  PUT(expected, 109, {1});                       // HASNOTE
  PUT(expected, 110, {1, 2, 3, 4, 5, 6, 7, 8});  // XXFILLER
  EXPECT_EQ(ENCODE_RECORD(r), expected);

  // Decoding gives back every byte, also those after each string's length.
  EXPECT_EQ(ENCODE_RECORD(DECODE_RECORD(expected)), expected);
}

TEST(PhoneDirectory, StringKeepsBytesAfterItsLength) {
  PString<8> s;
  s.assign("ABCDEFGHIJ");  // longer than the capacity: first 8 kept
  EXPECT_EQ(s.view(), "ABCDEFGH");
  s.assign("xy");
  EXPECT_EQ(s.view(), "xy");
  // view() stops at the length, so the array is read directly: assigning "xy" replaced two
  // characters and left C to H in place.
  EXPECT_EQ(std::string_view(s.chars.data(), 8), "xyCDEFGH");
}

TEST(PhoneDirectory, FileNames) {
  EXPECT_EQ(FON_FILE_NAME(0), "KORVANE0.FON");
  EXPECT_EQ(FON_FILE_NAME(2), "KORVANE2.FON");
}

}  // namespace
}  // namespace zeblo
