// Whole runs of the built program over listings of every batch shape.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace zeblo {
namespace {

namespace fs = std::filesystem;

// The name stored in record `slot` (from 1) of a directory file.
std::string name_in(const std::string& bytes, int slot) {
  std::size_t at = static_cast<std::size_t>(slot - 1) * 118;
  return bytes.substr(at + 1, static_cast<unsigned char>(bytes[at]));
}

const std::string kEmptyRecord = [] {
  std::string r(118, '\0');
  r[51] = 0x4B;
  r[52] = 0x08;
  r[54] = 0x01;
  r[85] = 0x20;
  r[86] = 0x46;
  return r;
}();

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
      ASSERT_EQ(bytes.size(), 23600u);
      EXPECT_EQ(name_in(bytes, 1), c.last_file_first_name);
      for (int slot = c.entries_in_last + 1; slot <= 200; ++slot) {
        ASSERT_EQ(bytes.substr((slot - 1) * 118, 118), kEmptyRecord) << "slot " << slot;
      }
    }
  }
}

TEST(Batches, SameInputGivesTheSameBytes) {
  test::TempDir a, b;
  for (const test::TempDir* dir : {&a, &b}) {
    test::write_bytes(*dir / "CBBS0589.NAM", test::listing_of(457));
    ASSERT_EQ(test::run_zeblo({"CBBS0589.NAM", "2400"}, {.cwd = dir->path()}).exit_code, 0);
  }
  // An earlier, longer run leaves bytes behind in memory only, never in the file.
  for (const char* fon : {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"}) {
    EXPECT_EQ(test::read_bytes(a / fon), test::read_bytes(b / fon)) << fon;
  }
}

TEST(Batches, UnixLineEndsConvertLikeDosLineEnds) {
  test::TempDir dos, unix_ends;
  test::write_bytes(dos / "CBBS0589.NAM", test::listing_of(250, "\r\n"));
  test::write_bytes(unix_ends / "CBBS0589.NAM", test::listing_of(250, "\n"));
  for (const test::TempDir* dir : {&dos, &unix_ends}) {
    ASSERT_EQ(test::run_zeblo({"CBBS0589.NAM"}, {.cwd = dir->path()}).exit_code, 0);
  }
  for (const char* fon : {"KORVANE0.FON", "KORVANE1.FON"}) {
    EXPECT_EQ(test::read_bytes(dos / fon), test::read_bytes(unix_ends / fon)) << fon;
  }
}

TEST(Batches, AFileThatCannotBeCreatedDoesNotStopTheRun) {
  test::TempDir dir;
  test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(450));
  test::write_bytes(dir / "KORVANE0.FON", "kept");
  ::chmod((dir / "KORVANE0.FON").c_str(), 0444);
  fs::create_directory(dir / "KORVANE1.FON");
  test::RunResult r = test::run_zeblo({"CBBS0589.NAM"}, {.cwd = dir.path()});
  EXPECT_EQ(r.err,
            "Could not open KORVANE0.FON\nPlease try again soon.\n"
            "Could not open KORVANE1.FON\nPlease try again soon.\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(test::read_bytes(dir / "KORVANE0.FON"), "kept");
  EXPECT_EQ(name_in(test::read_bytes(dir / "KORVANE2.FON"), 1), "BOARD 401");
}

TEST(Batches, AShorterListingLeavesLaterFilesInPlace) {
  test::TempDir dir;
  test::write_bytes(dir / "KORVANE2.FON", "from an earlier month");
  test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(10));
  EXPECT_EQ(test::run_zeblo({"CBBS0589.NAM"}, {.cwd = dir.path()}).exit_code, 0);
  EXPECT_EQ(test::read_bytes(dir / "KORVANE2.FON"), "from an earlier month");
}

TEST(Batches, FullDiskStopsTheRunAndKeepsTheOldFile) {
  test::TempDir dir;
  test::write_bytes(dir / "CBBS0589.NAM", test::listing_of(201));
  test::write_bytes(dir / "KORVANE0.FON", "old");
  // 5000 bytes hold 42 records; the one at offset 4956 (0x135C) is cut short.
  test::RunResult r =
      test::run_zeblo({"CBBS0589.NAM"}, {.cwd = dir.path(), .file_size_limit = 5000});
  EXPECT_EQ(r.err, "Runtime error 101 at 0000:135C.\n");
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(test::read_bytes(dir / "KORVANE0.FON"), "old");
  EXPECT_FALSE(test::path_exists(dir / "KORVANE1.FON"));
}

}  // namespace
}  // namespace zeblo
