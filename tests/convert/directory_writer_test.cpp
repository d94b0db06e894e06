/*
 * Writes directory files into a temporary folder and checks their bytes, their permissions and
 * what else is left in the folder. The fixture fills the global QDIR before each test, the writer
 * takes its records from there, and expected_file() encodes the same table for comparison, so QDIR
 * must not change between the two. Some tests also set state that belongs to the whole process,
 * such as the umask or the kind of temporary file, and set it back at their end.
 */
#include "convert/directory_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/phone_directory.h"
#include "convert/temp_file.h"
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
    // The template goes into every slot first, so nothing an earlier test left in QDIR survives.
    // The numbered names then make a record at the wrong position show up as different bytes.
    QDIR.fill(QREC);
    for (std::size_t i = 0; i < kDirectorySlots; ++i) {
      QDIR[i].NAME.assign("Board " + std::to_string(i + 1));
    }
  }
  test::TempDir dir;
  // Stays below dir, because members are initialised in the order of their declaration and this
  // one uses dir.
  std::string fon = dir / "KORVANE0.FON";
};

TEST_F(DirectoryWriter, WritesTwoHundredRecords) {
  test::ChangeDir here(dir.path());
  EXPECT_EQ(WRITE_QFONFILE(0).status, WriteStatus::kWritten);
  std::string bytes = test::read_bytes(fon);
  // 200 slots of 118 bytes. expected_file() uses encode_record() itself, so only this literal
  // would notice a changed record length.
  EXPECT_EQ(bytes.size(), 23600U);
  EXPECT_EQ(bytes, expected_file());
  EXPECT_EQ(test::entries_of(dir.path()), std::set<std::string>{"KORVANE0.FON"});
}

TEST_F(DirectoryWriter, ReplacesALargerFileAndKeepsItsPermissions) {
  // Longer than the 23600 bytes of a directory: writing over it without cutting it would leave a
  // tail of "x".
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
  fs::create_directory(dir / "KORVANE1.FON");
  // An ordinary file that the last case uses as if it were a folder, which gives ENOTDIR.
  test::write_bytes(dir / "KORVANE2.FON", "");
  ::mkfifo((dir / "KORVANE3.FON").c_str(), 0666);
  struct Case {
    std::string path;
    int reason;
    // Keeps its default where the kind of file is not the reason, as for the read-only file and
    // the two bad paths.
    FileKind found = FileKind::kRegular;
  };
  const Case cases[] = {
      {fon, EACCES},
      {dir / "KORVANE1.FON", EISDIR, FileKind::kDirectory},
      // Something else of that name is no directory file either, and is named for what it is.
      {dir / "KORVANE3.FON", EEXIST, FileKind::kFifo},
      {dir / "no-such-dir/KORVANE0.FON", ENOENT},
      {dir / "KORVANE2.FON/KORVANE0.FON", ENOTDIR},
  };
  for (const Case& c : cases) {
    WriteResult r = write_directory_file(c.path);
    EXPECT_EQ(r.status, WriteStatus::kCannotCreate) << c.path;
    EXPECT_EQ(r.error, c.reason) << c.path;
    EXPECT_EQ(r.found, c.found) << c.path;
  }
  EXPECT_EQ(test::read_bytes(fon), "old bytes");
  EXPECT_TRUE(fs::is_directory(dir / "KORVANE1.FON"));
  EXPECT_EQ(test::entries_of(dir.path()), (std::set<std::string>{"KORVANE0.FON", "KORVANE1.FON",
                                                                 "KORVANE2.FON", "KORVANE3.FON"}));
}

// The named temporary files for one test, whatever it finds.
struct NamedTempFiles {
  NamedTempFiles() { set_temp_file_kind(TempFileKind::kNamed); }
  // Also runs when a failed ASSERT leaves the test early.
  ~NamedTempFiles() { set_temp_file_kind(TempFileKind::kUnnamedWherePossible); }
  NamedTempFiles(const NamedTempFiles&) = delete;
  NamedTempFiles& operator=(const NamedTempFiles&) = delete;
};

TEST_F(DirectoryWriter, NamedTemporaryFilesWriteTheSameFile) {
  NamedTempFiles named;
  test::write_bytes(dir / "KORVANE1.FON", "old bytes");
  ::chmod((dir / "KORVANE1.FON").c_str(), 0604);
  // The umask can only be read by setting it, so it is 0 for a moment and then put back. With a
  // mask of 022, the new file below is expected with 0666 & ~022 = 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  struct Case {
    std::string path;
    mode_t mode;
  };
  const Case cases[] = {
      {fon, 0666 & ~mask},
      {dir / "KORVANE1.FON", 0604},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(write_directory_file(c.path).status, WriteStatus::kWritten) << c.path;
    EXPECT_EQ(test::read_bytes(c.path), expected_file()) << c.path;
    struct stat st {};
    ::stat(c.path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.path;
  }
  EXPECT_EQ(test::entries_of(dir.path()), (std::set<std::string>{"KORVANE0.FON", "KORVANE1.FON"}));
}

TEST_F(DirectoryWriter, AnUnnamedFileEndsWithTheOldModeWhateverTheUmaskTakes) {
  // The unnamed file is made with its final mode under the umask; what the umask took is given
  // back once the file is whole.
  const mode_t umask_before = ::umask(027);
  struct Case {
    const char* name;
    mode_t old_mode;  // 0: no old file
    mode_t mode;
  };
  // With umask 027 a new file gets 0666 & ~027 = 0640. An old mode of 0666 loses bits to that
  // umask, so creating the file with it is not enough; 0600 loses none.
  const Case cases[] = {
      {"KORVANE0.FON", 0, 0640},
      {"KORVANE1.FON", 0666, 0666},
      {"KORVANE2.FON", 0600, 0600},
  };
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    if (c.old_mode != 0) {
      test::write_bytes(path, "old bytes");
      ASSERT_EQ(::chmod(path.c_str(), c.old_mode), 0);
    }
    EXPECT_EQ(write_directory_file(path).status, WriteStatus::kWritten) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
  }
  ::umask(umask_before);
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
  struct Case {
    rlim_t limit;
    std::size_t offset;
  };
  // With 118-byte records, 42 * 118 = 4956 leaves room for only 44 bytes of the next record below
  // 5000, while 40 * 118 = 4720 meets the limit exactly. Either way the reported offset is the
  // start of the record that failed, not the byte where writing stopped.
  const Case cases[] = {
      // 42 whole records; the 43rd, at offset 4956, is written short.
      {5000, 42 * kRecordSize},
      // 40 whole records: the write after them fails outright, with EFBIG.
      {4720, 40 * kRecordSize},
  };
  test::write_bytes(fon, "old bytes");
  for (const Case& c : cases) {
    // The size limit applies to a whole process, so the write runs in a child. SIGXFSZ is ignored
    // there because by default it ends the process before write() can return EFBIG. The result
    // comes back as 0 or 1, since a failed EXPECT in the child would not count here.
    int outcome = test::run_in_child(
        [&] {
          ::signal(SIGXFSZ, SIG_IGN);
          WriteResult r = write_directory_file(fon);
          bool as_expected =
              r.status == WriteStatus::kFailed && r.error == kDiskFull && r.offset == c.offset;
          return as_expected ? 0 : 1;
        },
        c.limit);
    EXPECT_EQ(outcome, 0) << c.limit;
    EXPECT_EQ(test::read_bytes(fon), "old bytes");
    EXPECT_EQ(test::entries_of(dir.path()), std::set<std::string>{"KORVANE0.FON"});
  }
}

}  // namespace
}  // namespace zeblo
