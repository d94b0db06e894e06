// Whole runs of the built program over listings of every batch shape.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zeblo {
namespace {

TEST(Batches, FilesByNumberOfEntries) {
  const std::string too_many =
      "The listing holds more than 600 BBS entries; only the first 600 were converted.\n";
  struct Case {
    int entries;
    int files;
    std::string last_file_first_name;
    int entries_in_last;  // filled slots in the last file
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {0, 0, "", 0, "", 0},
      {199, 1, "BOARD 1", 199, "", 0},
      {200, 1, "BOARD 1", 200, "", 0},
      {201, 2, "BOARD 201", 1, "", 0},
      {600, 3, "BOARD 401", 200, "", 0},
      {601, 3, "BOARD 401", 200, too_many, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    test::TempDir dir;
    test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(c.entries));
    test::RunResult r = test::run_zeblo({"CBBS0589.NAM"}, {.cwd = dir.path()});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.exit_code);
    for (int f = 0; f < 4; ++f) {
      std::string fon = dir / ("KORVANE" + std::to_string(f) + ".FON");
      ASSERT_EQ(test::path_exists(fon), f < c.files) << fon;
      if (f + 1 != c.files) continue;
      std::string bytes = test::read_bytes(fon);
      ASSERT_EQ(bytes.size(), 23600U);
      EXPECT_EQ(test::slot_of(bytes, 1).name, c.last_file_first_name);
      for (int slot = c.entries_in_last + 1; slot <= 200; ++slot) {
        ASSERT_EQ(bytes.substr(static_cast<std::size_t>(slot - 1) * 118, 118), test::empty_record())
            << "slot " << slot;
      }
    }
  }
}

TEST(Batches, AShorterRunLeavesNothingOfALongerOne) {
  test::TempDir dir;
  // First a month of 450 boards with names that fill their field, then one of two boards.
  std::string long_month;
  for (int k = 1; k <= 450; ++k) {
    long_month +=
        test::bbs_line("312-555-1000", "Board with a long name number " + std::to_string(k)) +
        "\r\n";
  }
  test::write_bytes(dir / "CBBS0489.NAM", long_month);
  ASSERT_EQ(test::run_zeblo({"CBBS0489.NAM", "2400"}, {.cwd = dir.path()}).exit_code, 0);
  const std::string later_files =
      test::read_bytes(dir / "KORVANE1.FON") + test::read_bytes(dir / "KORVANE2.FON");
  test::write_bytes(dir / "CBBS0589.NAM", test::bbs_line("312-555-0001", "Ab") + "\r\n" +
                                              test::bbs_line("312-555-0002", "Cd") + "\r\n");
  ASSERT_EQ(test::run_zeblo({"CBBS0589.NAM", "2400"}, {.cwd = dir.path()}).exit_code, 0);

  std::string bytes = test::read_bytes(dir / "KORVANE0.FON");
  ASSERT_EQ(bytes.size(), 23600U);
  // Each new entry is whole, with nothing behind its name and number: the record as a fresh
  // template holding just these values.
  for (int slot : {1, 2}) {
    std::string expected = test::empty_record();
    std::string name = slot == 1 ? "Ab" : "Cd";
    std::string phone = "312-555-000" + std::to_string(slot);
    expected.replace(0, 1 + name.size(), static_cast<char>(name.size()) + name);
    expected.replace(30, 1 + phone.size(), static_cast<char>(phone.size()) + phone);
    expected.replace(50, 2, "\x60\x09");  // 2400
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(slot - 1) * 118, 118), expected)
        << "slot " << slot;
  }
  for (int slot = 3; slot <= 200; ++slot) {
    ASSERT_EQ(bytes.substr(static_cast<std::size_t>(slot - 1) * 118, 118), test::empty_record())
        << "slot " << slot;
  }
  // The files of the longer month that this one does not write stay as they were.
  EXPECT_EQ(test::read_bytes(dir / "KORVANE1.FON") + test::read_bytes(dir / "KORVANE2.FON"),
            later_files);
}

TEST(Batches, UnixLineEndsConvertLikeDosLineEnds) {
  test::TempDir dos;
  test::TempDir unix_ends;
  test::write_bytes(dos / "CBBS0589.NAM", test::listing_of(250, "\r\n"));
  test::write_bytes(unix_ends / "CBBS0589.NAM", test::listing_of(250, "\n"));
  for (const test::TempDir* dir : {&dos, &unix_ends}) {
    ASSERT_EQ(test::run_zeblo({"CBBS0589.NAM"}, {.cwd = dir->path()}).exit_code, 0);
  }
  for (const char* fon : {"KORVANE0.FON", "KORVANE1.FON"}) {
    EXPECT_EQ(test::read_bytes(dos / fon), test::read_bytes(unix_ends / fon)) << fon;
  }
}

TEST(Batches, AShorterListingLeavesLaterFilesInPlace) {
  test::TempDir dir;
  test::write_bytes(dir / "KORVANE2.FON", "from an earlier month");
  test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(10));
  EXPECT_EQ(test::run_zeblo({"CBBS0589.NAM"}, {.cwd = dir.path()}).exit_code, 0);
  EXPECT_EQ(test::read_bytes(dir / "KORVANE2.FON"), "from an earlier month");
}

TEST(Batches, FullDiskStopsTheRunAndKeepsTheOldFile) {
  struct Case {
    rlim_t limit;  // the file size limit, in bytes
    std::string err;
  };
  const Case cases[] = {
      // 42 whole records; the one at offset 4956 (0x135C) is cut short.
      {5000, "Runtime error 101 at 0000:135C.\n"},
      // Exactly 40 records: the next write finds no room at all, which the system reports as
      // a signal and an error of its own rather than a short write.
      {4720, "Runtime error 101 at 0000:1270.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    test::TempDir dir;
    test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(201));
    test::write_bytes(dir / "KORVANE0.FON", "old");
    test::RunResult r =
        test::run_zeblo({"CBBS0589.NAM"}, {.cwd = dir.path(), .file_size_limit = c.limit});
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, 101);
    EXPECT_EQ(test::read_bytes(dir / "KORVANE0.FON"), "old");
    EXPECT_FALSE(test::path_exists(dir / "KORVANE1.FON"));
    EXPECT_EQ(test::entries_of(dir.path()),
              (std::set<std::string>{"CBBS0589.NAM", "KORVANE0.FON"}));
  }
}

}  // namespace
}  // namespace zeblo
