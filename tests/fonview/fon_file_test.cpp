#include "fonview/fon_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace zeblo {
namespace {

std::string record_bytes(std::string_view name) {
  DIAL_DIRECTORY_RECORD record = QREC;
  record.NAME.assign(name);
  RecordBytes bytes = encode_record(record);
  return {bytes.begin(), bytes.end()};
}

// n records named "E1", "E2", ...
std::string records(int n) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) {
    // Appending, not "E" + ..., which GCC 12 misreads as an overlapping copy.
    std::string name(1, 'E');
    name += std::to_string(i);
    bytes += record_bytes(name);
  }
  return bytes;
}

TEST(FonFile, ChecksWholeRecordsAndStringLengths) {
  // n records, then a byte more (+1) or less (-1), then one byte of record `slot` (from 1)
  // set to `value`.
  struct Case {
    int records;
    int size_change;
    std::size_t slot;
    std::size_t offset;
    unsigned char value;
    FonStatus status;
    std::size_t decoded;
    const char* problem;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, FonStatus::kRead, 0, ""},
      {200, 0, 0, 0, 0, FonStatus::kRead, 200, ""},
      // Lengths at their capacity are sound.
      {2, 0, 2, 0, 27, FonStatus::kRead, 2, ""},
      {2, 0, 2, 87, 14, FonStatus::kRead, 2, ""},
      {3, -1, 0, 0, 0, FonStatus::kDamaged, 0,
       "record 3 is cut short: 353 bytes are not whole records of 118 bytes"},
      {2, +1, 0, 0, 0, FonStatus::kDamaged, 0,
       "record 3 is cut short: 237 bytes are not whole records of 118 bytes"},
      // Each string field at its offset, one past its capacity.
      {3, 0, 2, 0, 28, FonStatus::kDamaged, 0,
       "record 2: name length 28 is beyond its 27 characters"},
      {3, 0, 3, 30, 20, FonStatus::kDamaged, 0,
       "record 3: number length 20 is beyond its 19 characters"},
      {1, 0, 1, 57, 13, FonStatus::kDamaged, 0,
       "record 1: script length 13 is beyond its 12 characters"},
      {1, 0, 1, 70, 9, FonStatus::kDamaged, 0,
       "record 1: date length 9 is beyond its 8 characters"},
      {200, 0, 200, 87, 255, FonStatus::kDamaged, 0,
       "record 200: password length 255 is beyond its 14 characters"},
      // As many records as a phone directory may hold, and a byte more.
      {1000, 0, 0, 0, 0, FonStatus::kRead, 1000, ""},
      {1000, +1, 0, 0, 0, FonStatus::kTooLarge, 0,
       "more than 1000 records is too large for a phone directory"},
  };
  // One reader for every case, as fonview reads its files: nothing of one file stays for the
  // next.
  FonReader reader;
  for (const Case& c : cases) {
    std::string bytes = records(c.records);
    if (c.size_change > 0) bytes += 'x';
    if (c.size_change < 0) bytes.pop_back();
    if (c.slot > 0) bytes.at((c.slot - 1) * kRecordSize + c.offset) = static_cast<char>(c.value);
    std::string what = std::to_string(bytes.size()) + " bytes, slot " + std::to_string(c.slot);
    EXPECT_EQ(reader.parse(bytes), c.status) << what;
    EXPECT_EQ(reader.records().size(), c.decoded) << what;
    EXPECT_EQ(reader.problem(), c.problem) << what;
  }
}

TEST(FonFile, DecodesTheRecordsInSlotOrder) {
  FonReader reader;
  ASSERT_EQ(reader.parse(records(3)), FonStatus::kRead);
  ASSERT_EQ(reader.records().size(), 3U);
  EXPECT_EQ(reader.records()[0].NAME.view(), "E1");
  EXPECT_EQ(reader.records()[2].NAME.view(), "E3");
  EXPECT_EQ(reader.records()[2].BAUD, 19200);
}

TEST(FonFile, ASlotWithANameOrANumberIsUsed) {
  struct Case {
    std::string_view name, number;
    bool used;
  };
  const Case cases[] = {
      {"", "", false},
      {"Only A Name", "", true},
      {"", "312-555-0001", true},
      {"Both", "312-555-0002", true},
  };
  for (const Case& c : cases) {
    DIAL_DIRECTORY_RECORD record = QREC;
    record.NAME.assign(c.name);
    record.PHNUMBER.assign(c.number);
    EXPECT_EQ(slot_used(record), c.used) << "[" << c.name << "] [" << c.number << "]";
  }
}

TEST(FonFile, ReportsWhyAFileCannotBeRead) {
  test::TempDir dir;
  test::write_bytes(dir / "GOOD.FON", records(2));
  std::filesystem::create_directory(dir / "DIR.FON");
  // A gigabyte that takes no room: refused by its size, never read.
  test::write_bytes(dir / "HUGE.FON", "");
  std::filesystem::resize_file(dir / "HUGE.FON", std::uintmax_t{1} << 30);
  const std::string too_large = "more than 1000 records is too large for a phone directory";
  struct Case {
    std::string path;
    FonStatus status;
    std::string problem;
  };
  const Case cases[] = {
      {dir / "GOOD.FON", FonStatus::kRead, ""},
      {dir / "MISSING.FON", FonStatus::kCannotRead, "No such file or directory"},
      {dir / "DIR.FON", FonStatus::kCannotRead, "Is a directory"},
      {dir / "HUGE.FON", FonStatus::kTooLarge, too_large},
      // A device without end is read only as far as the largest directory goes.
      {"/dev/zero", FonStatus::kTooLarge, too_large},
      {"/dev/null", FonStatus::kRead, ""},
  };
  FonReader reader;
  for (const Case& c : cases) {
    EXPECT_EQ(reader.read(c.path), c.status) << c.path;
    EXPECT_EQ(reader.problem(), c.problem) << c.path;
  }
}

}  // namespace
}  // namespace zeblo
