#include "convert/directory_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/phone_directory.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

namespace fs = std::filesystem;

std::string expected_file() {
  std::string bytes;
  for (const DIAL_DIRECTORY_RECORD& record : QDIR) {
    RecordBytes r = encode_record(record);
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

class DirectoryWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    QDIR.fill(QREC);
    for (std::size_t i = 0; i < kDirectorySlots; ++i) {
      QDIR[i].NAME.assign("Board " + std::to_string(i + 1));
    }
  }
  test::TempDir dir;
  std::string fon = dir / "KORVANE0.FON";
};

TEST_F(DirectoryWriter, WritesTwoHundredRecords) {
  test::ChangeDir here(dir.path());
  EXPECT_EQ(WRITE_QFONFILE(0).status, WriteStatus::kWritten);
  std::string bytes = test::read_bytes(fon);
  EXPECT_EQ(bytes.size(), 23600U);
  EXPECT_EQ(bytes, expected_file());
  EXPECT_EQ(test::entries_of(dir.path()), std::set<std::string>{"KORVANE0.FON"});
}

TEST_F(DirectoryWriter, ReplacesALargerFileAndKeepsItsPermissions) {
  test::write_bytes(fon, std::string(50000, 'x'));
  ::chmod(fon.c_str(), 0640);
  EXPECT_EQ(write_directory_file(fon).status, WriteStatus::kWritten);
  EXPECT_EQ(test::read_bytes(fon), expected_file());
  struct stat st {};
  ::stat(fon.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640U);
}

TEST_F(DirectoryWriter, RefusesWhatItMustNotReplace) {
  // A read-only file: root could write it, so the program itself must refuse.
  test::write_bytes(fon, "old bytes");
  ::chmod(fon.c_str(), 0444);
  EXPECT_EQ(write_directory_file(fon).status, WriteStatus::kCannotCreate);
  EXPECT_EQ(test::read_bytes(fon), "old bytes");

  std::string in_the_way = dir / "KORVANE1.FON";
  fs::create_directory(in_the_way);
  EXPECT_EQ(write_directory_file(in_the_way).status, WriteStatus::kCannotCreate);
  EXPECT_TRUE(fs::is_directory(in_the_way));

  EXPECT_EQ(write_directory_file(dir / "no-such-dir/KORVANE0.FON").status,
            WriteStatus::kCannotCreate);
  EXPECT_EQ(test::entries_of(dir.path()), (std::set<std::string>{"KORVANE0.FON", "KORVANE1.FON"}));
}

TEST_F(DirectoryWriter, ReplacesALinkInsteadOfWritingThroughIt) {
  std::string target = dir / "elsewhere.txt";
  test::write_bytes(target, "not a directory file");
  fs::create_symlink(target, fon);
  EXPECT_EQ(write_directory_file(fon).status, WriteStatus::kWritten);
  EXPECT_FALSE(fs::is_symlink(fon));
  EXPECT_EQ(test::read_bytes(fon), expected_file());
  EXPECT_EQ(test::read_bytes(target), "not a directory file");
}

TEST_F(DirectoryWriter, FullDiskKeepsTheOldFile) {
  test::write_bytes(fon, "old bytes");
  // 5000 bytes take 42 whole records; the 43rd, at offset 4956, is written short.
  int outcome = test::run_in_child(
      [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        WriteResult r = write_directory_file(fon);
        bool as_expected = r.status == WriteStatus::kFailed && r.error == kDiskFull &&
                           r.offset == 42 * kRecordSize;
        return as_expected ? 0 : 1;
      },
      5000);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(test::read_bytes(fon), "old bytes");
  EXPECT_EQ(test::entries_of(dir.path()), std::set<std::string>{"KORVANE0.FON"});
}

}  // namespace
}  // namespace zeblo
