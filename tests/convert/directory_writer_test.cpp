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

std::string EXPECTED_FILE() {
  std::string bytes;
  for (const DIAL_DIRECTORY_RECORD& record : QDIR) {
    RecordBytes r = ENCODE_RECORD(record);
    bytes.append(r.begin(), r.end());
  }
  return bytes;
}

std::vector<std::string> ENTRIES(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class DirectoryWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    QDIR.fill(QREC);
    for (std::size_t i = 0; i < DIRECTORY_SLOTS; ++i) {
      QDIR[i].NAME.assign("Board " + std::to_string(i + 1));
    }
  }
  test::TempDir dir;
  std::string fon = dir / "KORVANE0.FON";
};

TEST_F(DirectoryWriter, WritesTwoHundredRecords) {
  test::ChangeDir here(dir.path());
  EXPECT_EQ(WRITE_QFONFILE(0).status, WriteStatus::WRITTEN);
  std::string bytes = test::READ_BYTES(fon);
  EXPECT_EQ(bytes.size(), 23600u);
  EXPECT_EQ(bytes, EXPECTED_FILE());
  EXPECT_EQ(ENTRIES(dir.path()), std::vector<std::string>{"KORVANE0.FON"});
}

TEST_F(DirectoryWriter, ReplacesALargerFileAndKeepsItsPermissions) {
  test::WRITE_BYTES(fon, std::string(50000, 'x'));
  ::chmod(fon.c_str(), 0640);
  EXPECT_EQ(WRITE_DIRECTORY_FILE(fon).status, WriteStatus::WRITTEN);
  EXPECT_EQ(test::READ_BYTES(fon), EXPECTED_FILE());
  struct stat st {};
  ::stat(fon.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(DirectoryWriter, RefusesWhatItMustNotReplace) {
  // A read-only file: root could write it, so the program itself must refuse.
  test::WRITE_BYTES(fon, "old bytes");
  ::chmod(fon.c_str(), 0444);
  EXPECT_EQ(WRITE_DIRECTORY_FILE(fon).status, WriteStatus::CANNOT_CREATE);
  EXPECT_EQ(test::READ_BYTES(fon), "old bytes");

  std::string in_the_way = dir / "KORVANE1.FON";
  fs::create_directory(in_the_way);
  EXPECT_EQ(WRITE_DIRECTORY_FILE(in_the_way).status, WriteStatus::CANNOT_CREATE);
  EXPECT_TRUE(fs::is_directory(in_the_way));

  EXPECT_EQ(WRITE_DIRECTORY_FILE(dir / "no-such-dir/KORVANE0.FON").status,
            WriteStatus::CANNOT_CREATE);
  EXPECT_EQ(ENTRIES(dir.path()), (std::vector<std::string>{"KORVANE0.FON", "KORVANE1.FON"}));
}

TEST_F(DirectoryWriter, ReplacesALinkInsteadOfWritingThroughIt) {
  std::string target = dir / "elsewhere.txt";
  test::WRITE_BYTES(target, "not a directory file");
  fs::create_symlink(target, fon);
  EXPECT_EQ(WRITE_DIRECTORY_FILE(fon).status, WriteStatus::WRITTEN);
  EXPECT_FALSE(fs::is_symlink(fon));
  EXPECT_EQ(test::READ_BYTES(fon), EXPECTED_FILE());
  EXPECT_EQ(test::READ_BYTES(target), "not a directory file");
}

TEST_F(DirectoryWriter, FullDiskKeepsTheOldFile) {
  test::WRITE_BYTES(fon, "old bytes");
  // 5000 bytes take 42 whole records; the 43rd, at offset 4956, is written short.
  int outcome = test::RUN_IN_CHILD(
      [&] {
        ::signal(SIGXFSZ, SIG_IGN);
        WriteResult r = WRITE_DIRECTORY_FILE(fon);
        bool as_expected =
            r.status == WriteStatus::FAILED && r.error == DISK_FULL && r.offset == 42 * RECORD_SIZE;
        return as_expected ? 0 : 1;
      },
      5000);
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(test::READ_BYTES(fon), "old bytes");
  EXPECT_EQ(ENTRIES(dir.path()), std::vector<std::string>{"KORVANE0.FON"});
}

}  // namespace
}  // namespace zeblo
