// Whole runs where users keep these files besides an ordinary local directory: files shared
// through access control lists, directories that only take new names, and FAT.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "convert/temp_file.h"
#include "driver/run_driver.h"
#include "support/failing_calls.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

namespace fs = std::filesystem;

// Runs zeblo in directories shaped by access control lists, by inode flags or by a FAT file
// system, and checks its exit code, its error text and the files it leaves. Each test builds a
// directory of its own around a listing, and those that expect new output compare it with the
// files of a clean run. System programs such as setfacl or fusefat prepare the directory as
// children started inside it or beside it. What must survive a run is recorded before that run
// starts. Where a program, a privilege or a file system feature is absent, the test skips instead
// of failing.
constexpr const char* kListing = "CBBS0589.NAM";
constexpr std::array<const char*, 3> kFon = {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"};

// A system program by name, or "" where it is not installed.
std::string program(const std::string& name) {
  // The sbin directories are searched too because tools such as mkfs.vfat often live there,
  // outside an ordinary user's PATH. The first executable match wins, and callers test the result
  // for empty before they run it.
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
    if (::access((dir + name).c_str(), X_OK) == 0) return dir + name;
  }
  return {};
}

// Runs a system program in dir; its exit code and what it printed.
test::RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                            const std::string& dir) {
  // The child starts in dir, so arguments can be bare names such as KORVANE1.FON.
  test::Child child = test::spawn(path, args, {.cwd = dir});
  return test::finish(child);
}

// Whether kOtherUser, with no groups of its own, may open name in dir so.
bool other_user_may_open(const std::string& dir, const char* name, int flags) {
  // A child does this because the ids are given up for good; the test process keeps its own.
  return test::run_in_child([&] {
           // The order matters: groups and gid go before the uid, since a process that has left
           // root may no longer change them.
           if (::chdir(dir.c_str()) != 0 || ::setgroups(0, nullptr) != 0 ||
               ::setgid(test::kOtherGroup) != 0 || ::setuid(test::kOtherUser) != 0) {
             return 2;
           }
           int fd = ::open(name, flags | O_CLOEXEC);
           if (fd < 0) return 1;
           ::close(fd);
           return 0;
         }) == 0;
}

TEST(FileSystems, AReplacedFileKeepsItsAccessControlList) {
  const std::string setfacl = program("setfacl");
  const std::string getfacl = program("getfacl");
  // Root is needed because other_user_may_open switches to another user's ids.
  if (::geteuid() != 0 || setfacl.empty() || getfacl.empty()) {
    GTEST_SKIP() << "needs root, setfacl and getfacl (package acl)";
  }
  const std::string listing = test::listing_of(450);
  const std::array<std::string, 3> fresh = test::clean_run_files(listing);
  const std::string other = std::to_string(test::kOtherUser);
  struct Case {
    const char* what;
    mode_t mode;
    std::string entry;  // what setfacl -m adds
    int flags;          // how the other user opens the file
    bool may;           // whether that is allowed, before and after
  };
  // In the first case setfacl computes the mask from the group's r and the new rw, so a file of
  // mode 0640 shows 0660 although its group entry still says r. In the second, 0644 lets everybody
  // read, so a run that lost the list would let the other user in.
  const Case cases[] = {
      // The list's mask stands in the group bits: without the list the group could write.
      {"another user let in to write", 0640, "u:" + other + ":rw", O_WRONLY, true},
      {"another user kept out", 0644, "u:" + other + ":---", O_RDONLY, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    // The other user needs search permission here to reach the file. Without it the case that lets
    // the user in would fail, and the one that keeps the user out would pass for the wrong reason.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    test::write_bytes(dir / kListing, listing);
    for (const char* fon : kFon) {
      test::write_bytes(dir / fon, "old");
      ASSERT_EQ(::chmod((dir / fon).c_str(), c.mode), 0);
    }
    if (run_program(setfacl, {"-m", c.entry, kFon[1]}, dir.path()).exit_code != 0) {
      GTEST_SKIP() << "the file system in " << dir.path() << " holds no access control lists";
    }
    // Taken after setfacl and before the run; -n prints numeric ids, so the text does not hang on
    // user names.
    const std::string before = run_program(getfacl, {"-n", kFon[1]}, dir.path()).out;
    // Proves the set-up itself, so that the same check after the run says something about the run.
    ASSERT_EQ(other_user_may_open(dir.path(), kFon[1], c.flags), c.may);

    test::RunResult r = test::run_zeblo({kListing}, {.cwd = dir.path()});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    // Compared inside EXPECT_TRUE so that a failure does not print the whole contents.
    EXPECT_TRUE(test::read_bytes(dir / kFon[1]) == fresh[1]);
    EXPECT_EQ(run_program(getfacl, {"-n", kFon[1]}, dir.path()).out, before);
    EXPECT_EQ(other_user_may_open(dir.path(), kFon[1], c.flags), c.may);
  }
}

// A file's access control list and mode as getfacl shows them, its name left out.
std::string access_of(const std::string& getfacl, const std::string& dir, const char* name) {
  // The header holds the file's name, which would make any two files differ; without it the text
  // for touched can be compared with that for a FON file.
  std::string shown = run_program(getfacl, {"-n", "--omit-header", name}, dir).out;
  struct stat st {};
  ::stat((dir + "/" + name).c_str(), &st);
  char mode[16];
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
  // regular file of mode 0640 gives "mode 0640".
  std::snprintf(mode, sizeof mode, "mode %04o", static_cast<unsigned>(st.st_mode & 07777));
  return shown + mode;
}

TEST(FileSystems, ANewFileGetsWhatTheDirectoryGivesANewFile) {
  const std::string setfacl = program("setfacl");
  const std::string getfacl = program("getfacl");
  const std::string touch = program("touch");
  if (setfacl.empty() || getfacl.empty() || touch.empty()) {
    GTEST_SKIP() << "needs setfacl and getfacl (package acl)";
  }
  const std::string listing = test::listing_of(450);
  const std::string other = std::to_string(test::kOtherUser);
  // Others kept out, another user let in to write: what touch makes in this directory is what
  // a new directory file must get too, whatever the umask.
  const std::string default_acl = "u::rw,g::r,o::-,u:" + other + ":rw,m::rw";
  struct Case {
    const char* what;
    mode_t umask;
    TempFileKind kind;
  };
  const Case cases[] = {
      {"umask 022", 022, TempFileKind::kUnnamedWherePossible},
      {"umask 077", 077, TempFileKind::kUnnamedWherePossible},
      {"umask 022, named temporary files", 022, TempFileKind::kNamed},
      {"umask 077, named temporary files", 077, TempFileKind::kNamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::write_bytes(dir / kListing, listing);
    // Last month's KORVANE1.FON, from before the directory had its list, has none of its own
    // and gets none.
    test::write_bytes(dir / kFon[1], "old");
    // Differs from the 0660 that the default list gives, so a replacement that wrongly took the
    // directory's list would show.
    ASSERT_EQ(::chmod((dir / kFon[1]).c_str(), 0640), 0);
    const std::string old_access = access_of(getfacl, dir.path(), kFon[1]);
    if (run_program(setfacl, {"-d", "-m", default_acl, "."}, dir.path()).exit_code != 0) {
      GTEST_SKIP() << "the file system in " << dir.path() << " holds no access control lists";
    }
    // touch runs under the same umask as the run, so its file serves as the reference for the new
    // ones.
    test::Child touched = test::spawn(
        touch, {"touched"}, {.cwd = dir.path(), .before_exec = [&] { ::umask(c.umask); }});
    ASSERT_EQ(test::finish(touched).exit_code, 0);

    // The kind of temporary file is set by a call within the process, so the run happens in a
    // forked child and not through the built program. The child also keeps the umask and the
    // working directory from leaking into later cases.
    test::RunResult r = test::capture_in_child([&] {
      ::umask(c.umask);
      if (::chdir(dir.path().c_str()) != 0) return 126;
      set_temp_file_kind(c.kind);
      return test::run_zeblo_in_process({kListing});
    });
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    const std::string expected = access_of(getfacl, dir.path(), "touched");
    EXPECT_EQ(access_of(getfacl, dir.path(), kFon[0]), expected);
    EXPECT_EQ(access_of(getfacl, dir.path(), kFon[2]), expected);
    EXPECT_EQ(access_of(getfacl, dir.path(), kFon[1]), old_access);
  }
}

// Only KORVANE0.FON has a list to carry over, so it alone is refused and keeps its old contents.
// The other two are still written, although the run ends with exit code 1.
TEST(FileSystems, AFileWhoseAccessControlListCannotBeCarriedOverIsRefused) {
  const std::string setfacl = program("setfacl");
  if (setfacl.empty()) GTEST_SKIP() << "needs setfacl (package acl)";
  if (!test::can_fail_system_calls()) GTEST_SKIP() << "no seccomp filters here";
  const std::string listing = test::listing_of(450);
  const std::array<std::string, 3> fresh = test::clean_run_files(listing);
  test::TempDir dir;
  test::write_bytes(dir / kListing, listing);
  test::write_bytes(dir / kFon[0], "old");
  if (run_program(setfacl, {"-m", "u:" + std::to_string(test::kOtherUser) + ":r", kFon[0]},
                  dir.path())
          .exit_code != 0) {
    GTEST_SKIP() << "the file system in " << dir.path() << " holds no access control lists";
  }
  // The list cannot be set on the new file, as on a file system that takes none.
  test::RunResult r =
      test::run_zeblo({kListing}, {.cwd = dir.path(), .before_exec = [] {
                                     // A seccomp filter outlasts exec, so it is in force for the
                                     // whole run. If it cannot be installed, the child leaves with
                                     // 125, which the check for 1 below catches.
                                     if (!test::fail_system_calls({SYS_fsetxattr}, EOPNOTSUPP)) {
                                       ::_exit(125);
                                     }
                                   }});
  EXPECT_EQ(r.err, test::refusal_lines(0, "Operation not supported"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(test::read_bytes(dir / kFon[0]), "old");
  EXPECT_TRUE(test::read_bytes(dir / kFon[1]) == fresh[1]);
  EXPECT_TRUE(test::read_bytes(dir / kFon[2]) == fresh[2]);
  // The refused file's replacement must not stay behind under a temporary name.
  EXPECT_EQ(test::entries_of(dir.path()),
            (std::set<std::string>{kListing, kFon[0], kFon[1], kFon[2]}));
}

// An append-only directory accepts new names but lets none be removed or renamed, so a temporary
// file made there could not be taken away; an immutable one accepts no names at all.
TEST(FileSystems, ADirectoryThatOnlyTakesNewNamesGetsNoDebris) {
  const std::string listing = test::listing_of(450);
  struct Case {
    const char* what;
    int flag;
  };
  const Case cases[] = {{"append-only", FS_APPEND_FL}, {"immutable", FS_IMMUTABLE_FL}};
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::write_bytes(dir / kListing, listing);
    for (const char* fon : kFon) test::write_bytes(dir / fon, "old");
    const std::set<std::string> before = test::entries_of(dir.path());
    // Declared after dir, so it is destroyed before the directory is.
    test::FileFlags flags(dir.path());
    if (!flags.set(c.flag)) {
      // One flag that cannot be set does not end the test: the other case still runs, and the skip
      // is reported after the loop.
      skipped += std::string(" ") + c.what + ";";
      continue;
    }
    // Repeated because leftovers would pile up from run to run; the entries are compared after the
    // third.
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(run);
      test::RunResult r = test::run_zeblo({kListing}, {.cwd = dir.path()});
      EXPECT_EQ(r.err, test::refusal_lines(0, "Operation not permitted") +
                           test::refusal_lines(1, "Operation not permitted") +
                           test::refusal_lines(2, "Operation not permitted"));
      EXPECT_EQ(r.exit_code, 1);
    }
    EXPECT_EQ(test::entries_of(dir.path()), before);
    for (const char* fon : kFon) EXPECT_EQ(test::read_bytes(dir / fon), "old") << fon;
  }
  if (!skipped.empty()) {
    GTEST_SKIP() << "the file system in TMPDIR cannot make a directory" << skipped;
  }
}

// A FAT image, mounted through FUSE while the object holds it.
class FatStick {
 public:
  // A constructor cannot skip a test, so each obstacle is noted in why_not_, and a test must look
  // at why_not() before it uses the stick.
  explicit FatStick(const std::string& top) : image_(top + "/fat.img"), dir_(top + "/stick") {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why_not_ = "no /dev/fuse";
      return;
    }
    const std::string mkfs = program("mkfs.vfat");
    if (mkfs.empty() || program("fusefat").empty() || program("fusermount").empty()) {
      why_not_ = "needs mkfs.vfat (dosfstools), fusefat and fusermount";
      return;
    }
    // resize_file needs a file that exists, so an empty one is made first and then stretched to 4
    // << 20 = 4194304 bytes.
    std::ofstream(image_).close();
    fs::resize_file(image_, 4 << 20);
    fs::create_directory(dir_);
    if (run_program(mkfs, {image_}, ".").exit_code != 0 || !mount()) {
      why_not_ = "fusefat cannot mount a FAT image here";
    }
  }
  // Tests declare the stick after its TempDir, so the image is unmounted before the directory
  // around it goes.
  ~FatStick() { unmount(); }
  // A copy would unmount the same directory a second time from its own destructor.
  FatStick(const FatStick&) = delete;
  FatStick& operator=(const FatStick&) = delete;

  const std::string& why_not() const { return why_not_; }
  std::string operator/(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

  bool mount() {
    mounted_ = run_program(program("fusefat"), {"-o", "rw+", image_, dir_}, ".").exit_code == 0;
    return mounted_;
  }
  void unmount() {
    // mounted_ makes a second call harmless: a test may unmount by hand and the destructor still
    // runs afterwards.
    if (mounted_) run_program(program("fusermount"), {"-u", dir_}, ".");
    mounted_ = false;
  }

  // Sets the read-only attribute of a file in the root directory. Only while unmounted. Its
  // long name (one entry of up to 13 UTF-16 characters, attribute 0x0F) comes just before its
  // short entry, which holds the attributes.
  bool mark_read_only(const std::string& name) {
    std::string bytes = test::read_bytes(image_);
    constexpr std::size_t kEntry = 32;
    constexpr std::size_t kAttribute = 11;
    // The offsets of the 13 characters in a long entry: five from 1, six from 14 and two from 28.
    // The gaps hold other fields, among them the attribute at 11.
    constexpr std::array<std::size_t, 13> kCharAt = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    // The bound leaves room for two entries, since a match at one changes the entry after it.
    for (std::size_t at = 0; at + 2 * kEntry <= bytes.size(); at += kEntry) {
      // 0x41 is sequence number 1 with the 0x40 bit of the last piece, so the whole name lies in
      // this one entry.
      if (bytes[at + kAttribute] != 0x0F || bytes[at] != 0x41) continue;
      std::string long_name;
      for (std::size_t c : kCharAt) {
        // A name shorter than 13 characters ends in a zero unit: KORVANE1.FON has 12, so the loop
        // stops at the thirteenth.
        if (bytes[at + c] == '\0' && bytes[at + c + 1] == '\0') break;
        // Only the low byte is kept, which is enough for ASCII names.
        long_name += bytes[at + c];
      }
      if (long_name != name) continue;
      // Adds the read-only bit and keeps the others: 0x20 becomes 0x21.
      bytes[at + kEntry + kAttribute] = static_cast<char>(bytes[at + kEntry + kAttribute] | 0x01);
      test::write_bytes(image_, bytes);
      return true;
    }
    return false;
  }

 private:
  std::string image_;
  std::string dir_;
  std::string why_not_;
  bool mounted_ = false;
};

TEST(FileSystems, FatTakesNewAndReplacedFiles) {
  const std::string listing = test::listing_of(450);
  const std::array<std::string, 3> fresh = test::clean_run_files(listing);
  test::TempDir top;
  FatStick stick(top.path());
  if (!stick.why_not().empty()) GTEST_SKIP() << stick.why_not();
  test::write_bytes(stick / kListing, listing);
  // First a new set, then the same set replaced.
  for (const char* set : {"new", "replaced"}) {
    SCOPED_TRACE(set);
    test::RunResult r = test::run_zeblo({kListing}, {.cwd = stick.dir()});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    for (std::size_t f = 0; f < kFon.size(); ++f) {
      EXPECT_TRUE(test::read_bytes(stick / kFon[f]) == fresh[f]) << kFon[f];
    }
    EXPECT_EQ(test::entries_of(stick.dir()),
              (std::set<std::string>{kListing, kFon[0], kFon[1], kFon[2]}));
  }
}

TEST(FileSystems, AFileMarkedReadOnlyOnFatIsRefused) {
  const std::string listing = test::listing_of(450);
  test::TempDir top;
  FatStick stick(top.path());
  if (!stick.why_not().empty()) GTEST_SKIP() << stick.why_not();
  test::write_bytes(stick / kListing, listing);
  test::write_bytes(stick / kFon[1], "old");
  // The image is edited as a plain file, so the driver must have let go of it first; mounting
  // again makes it read the changed attribute.
  stick.unmount();
  ASSERT_TRUE(stick.mark_read_only(kFon[1]));
  ASSERT_TRUE(stick.mount());
  struct stat st {};
  ASSERT_EQ(::stat((stick / kFon[1]).c_str(), &st), 0);
  // Without this a driver that hides the attribute would let the file be replaced and the refusal
  // below would not come.
  if ((st.st_mode & 0222) != 0)
    GTEST_SKIP() << "this FAT driver does not show the read-only attribute";

  test::RunResult r = test::run_zeblo({kListing}, {.cwd = stick.dir()});
  EXPECT_EQ(r.err, test::refusal_lines(1, "Permission denied"));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(test::read_bytes(stick / kFon[1]), "old");
}

}  // namespace
}  // namespace zeblo
