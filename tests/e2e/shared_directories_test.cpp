// Whole runs in the directories users share and the odd ones they make: files the system will
// not let this user replace, other users' files, runs at the same time, and what killed runs
// left behind.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>
#include <vector>

#include "convert/temp_file.h"
#include "driver/run_driver.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kListing = "CBBS0589.NAM";
constexpr std::array<const char*, 3> kFon = {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"};

// Two listings whose files differ in every record, and the files a clean run writes for each.
struct RivalListings {
  std::string first, second;
  std::array<std::string, 3> first_files, second_files;
};

RivalListings rival_listings() {
  RivalListings rivals{.first = test::listing_of(600)};
  rivals.second = rivals.first;
  for (std::size_t at = rivals.second.find("BOARD"); at != std::string::npos;
       at = rivals.second.find("BOARD", at)) {
    rivals.second.replace(at, 5, "OTHER");
  }
  rivals.first_files = test::clean_run_files(rivals.first);
  rivals.second_files = test::clean_run_files(rivals.second);
  return rivals;
}

// All that a run kept waiting says: the name of the holder where that one still holds it, which
// is the emulator's for an emulated run.
std::regex waiting_lines() {
  return std::regex(
      "Waiting for another zeblo run in this directory\u2026\n"
      "(It is held by process [0-9]+ \\(" +
      test::zeblo_process_name() + "\\)\\.\n)?");
}

TEST(SharedDirectories, ARefusedFileIsReportedWithItsReasonAndTheRunGoesOn) {
  const std::string listing = test::listing_of(450);
  const std::array<std::string, 3> fresh = test::clean_run_files(listing);
  struct Case {
    const char* what;
    int batch;  // the file that is refused
    std::string reason;
    bool as_other_user;
    // Puts the refused file in place; false where this machine cannot make the case.
    std::function<bool(const std::string& dir, std::optional<test::FileFlags>& flags)> prepare;
  };
  const Case cases[] = {
      {"a read-only file", 0, "Permission denied", false,
       [](const std::string& dir, auto&) {
         test::write_bytes(dir + "/KORVANE0.FON", "old");
         return ::chmod((dir + "/KORVANE0.FON").c_str(), 0444) == 0;
       }},
      {"a directory of that name", 1, "Is a directory", false,
       [](const std::string& dir, auto&) { return fs::create_directory(dir + "/KORVANE1.FON"); }},
      // Anyone may write root's file, but in a sticky directory only root may rename over it.
      {"another user's file in a sticky directory", 0, "Operation not permitted", true,
       [](const std::string& dir, auto&) {
         test::write_bytes(dir + "/KORVANE0.FON", "old");
         return test::can_run_as_other_user() && ::chmod(dir.c_str(), 01777) == 0 &&
                ::chmod((dir + "/KORVANE0.FON").c_str(), 0666) == 0;
       }},
      {"an append-only file", 1, "Operation not permitted", false,
       [](const std::string& dir, std::optional<test::FileFlags>& flags) {
         test::write_bytes(dir + "/KORVANE1.FON", "old");
         return flags.emplace(dir + "/KORVANE1.FON").set(FS_APPEND_FL);
       }},
      // What is no regular file says what it is.
      {"a FIFO", 0, "Is a FIFO", false,
       [](const std::string& dir, auto&) {
         return ::mkfifo((dir + "/KORVANE0.FON").c_str(), 0666) == 0;
       }},
      {"a socket", 1, "Is a socket", false,
       [](const std::string& dir, auto&) { return test::bind_socket(dir + "/KORVANE1.FON"); }},
      {"a device", 2, "Is a device", false,
       [](const std::string& dir, auto&) {
         return ::mknod((dir + "/KORVANE2.FON").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
       }},
      {"an immutable file", 2, "Operation not permitted", false,
       [](const std::string& dir, std::optional<test::FileFlags>& flags) {
         test::write_bytes(dir + "/KORVANE2.FON", "old");
         return flags.emplace(dir + "/KORVANE2.FON").set(FS_IMMUTABLE_FL);
       }},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir top;
    // A directory of its own, so that another user may be let in.
    const std::string dir = top / "work";
    fs::create_directory(dir);
    test::write_bytes(dir + "/" + kListing, listing);
    ::chmod((dir + "/" + kListing).c_str(), 0644);
    std::optional<test::FileFlags> flags;
    if (!c.prepare(dir, flags)) {
      skipped += std::string(" ") + c.what + ";";
      continue;
    }
    test::RunResult r = test::run_zeblo({kListing}, {.cwd = dir, .as_other_user = c.as_other_user});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, test::refusal_lines(c.batch, c.reason));
    EXPECT_EQ(r.exit_code, 1);
    for (int f = 0; f < 3; ++f) {
      std::string path = dir + "/" + kFon[static_cast<std::size_t>(f)];
      if (f == c.batch) {
        if (fs::is_regular_file(path)) {
          EXPECT_EQ(test::read_bytes(path), "old");
        }
      } else {
        EXPECT_EQ(test::read_bytes(path), fresh[static_cast<std::size_t>(f)]) << path;
      }
    }
    // Nothing of the refused file's attempt stays behind.
    EXPECT_EQ(test::entries_of(dir), (std::set<std::string>{kListing, kFon[0], kFon[1], kFon[2]}));
  }
  if (!skipped.empty()) GTEST_SKIP() << "not possible here:" << skipped;
}

// A directory of the other user's own in top, with a listing of n boards that all may read;
// "" when it cannot be given to that user.
std::string other_users_directory(const test::TempDir& top, int n) {
  std::string dir = top / "home";
  fs::create_directory(dir);
  if (::chown(dir.c_str(), test::kOtherUser, test::kOtherGroup) != 0) return "";
  test::write_bytes(dir + "/" + kListing, test::listing_of(n));
  ::chmod((dir + "/" + kListing).c_str(), 0644);
  return dir;
}

TEST(SharedDirectories, RootReplacingAUsersFilesLeavesThemTheUsers) {
  if (!test::can_run_as_other_user()) GTEST_SKIP() << "needs root, setpriv and user nobody";
  test::TempDir top;
  // The user's own directory, in which root runs the program once.
  const std::string dir = other_users_directory(top, 450);
  ASSERT_NE(dir, "");
  // Set-id and sticky bits of an old file are never copied.
  const mode_t old_modes[] = {0640, 04755, 03775};
  const mode_t new_modes[] = {0640, 0755, 0775};
  for (std::size_t f = 0; f < kFon.size(); ++f) {
    std::string path = dir + "/" + kFon[f];
    test::write_bytes(path, "old");
    ASSERT_EQ(::chown(path.c_str(), test::kOtherUser, test::kOtherGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), old_modes[f]), 0);
  }

  test::RunResult by_root = test::run_zeblo({kListing}, {.cwd = dir});
  EXPECT_EQ(by_root.err, "");
  EXPECT_EQ(by_root.exit_code, 0);
  for (std::size_t f = 0; f < kFon.size(); ++f) {
    struct stat st {};
    ASSERT_EQ(::stat((dir + "/" + kFon[f]).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, test::kOtherUser) << kFon[f];
    EXPECT_EQ(st.st_gid, test::kOtherGroup) << kFon[f];
    EXPECT_EQ(st.st_mode & 07777, new_modes[f]) << kFon[f];
  }
  // So the user's own next run replaces them as before.
  test::RunResult by_user = test::run_zeblo({kListing}, {.cwd = dir, .as_other_user = true});
  EXPECT_EQ(by_user.err, "");
  EXPECT_EQ(by_user.exit_code, 0);
}

TEST(SharedDirectories, ASetGroupIdDirectoryLeavesEachFileItsOldGroup) {
  // Giving a file a group one is not in takes root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  test::TempDir dir;
  ASSERT_EQ(::chown(dir.path().c_str(), static_cast<uid_t>(-1), test::kOtherGroup), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);
  test::write_bytes(dir / kListing, test::listing_of(450));
  // A new file here gets the directory's group, whatever the old one had.
  const gid_t old_groups[] = {::getegid(), test::kOtherGroup, ::getegid()};
  for (std::size_t f = 0; f < kFon.size(); ++f) {
    test::write_bytes(dir / kFon[f], "old");
    ASSERT_EQ(::chown((dir / kFon[f]).c_str(), static_cast<uid_t>(-1), old_groups[f]), 0);
  }

  test::RunResult r = test::run_zeblo({kListing}, {.cwd = dir.path()});
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.exit_code, 0);
  for (std::size_t f = 0; f < kFon.size(); ++f) {
    struct stat st {};
    ASSERT_EQ(::stat((dir / kFon[f]).c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, old_groups[f]) << kFon[f];
    EXPECT_NE(test::read_bytes(dir / kFon[f]), "old") << kFon[f];
  }
}

TEST(SharedDirectories, RunsAtTheSameTimeLeaveTheFilesOfOneRun) {
  const auto [first, second, first_files, second_files] = rival_listings();
  const std::regex waiting = waiting_lines();

  test::TempDir dir;
  test::write_bytes(dir / "CBBS0589.NAM", first);
  test::write_bytes(dir / "CBBS0689.NAM", second);
  for (int trial = 0; trial < 100; ++trial) {
    SCOPED_TRACE(trial);
    test::Child one = test::spawn(ZEBLO_BINARY, {"CBBS0589.NAM"}, {.cwd = dir.path()});
    test::Child other = test::spawn(ZEBLO_BINARY, {"CBBS0689.NAM"}, {.cwd = dir.path()});
    for (test::Child* child : {&one, &other}) {
      test::RunResult r = test::finish(*child);
      ASSERT_EQ(r.exit_code, 0);
      // A run kept waiting a long time on a busy machine says so, and by whom where the other
      // one still holds the directory; nothing else is said.
      ASSERT_TRUE(r.err.empty() || std::regex_match(r.err, waiting)) << r.err;
    }
    std::array<std::string, 3> files;
    for (std::size_t f = 0; f < kFon.size(); ++f) files[f] = test::read_bytes(dir / kFon[f]);
    ASSERT_TRUE(files == first_files || files == second_files)
        << "a mixed set: KORVANE0.FON from the "
        << (files[0] == first_files[0] ? "first" : "second") << " listing";
  }
}

// Whether the process is sleeping in a flock(LOCK_EX) that may block, within a few seconds;
// false once it has ended or does anything else all that time. /proc gives the call and its
// arguments of a process that is blocked in one.
bool blocked_in_flock(pid_t pid) {
  const std::string wanted = std::to_string(SYS_flock) + " ";
  const std::string operation = " 0x" + std::to_string(LOCK_EX) + " ";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string call = test::read_bytes("/proc/" + std::to_string(pid) + "/syscall");
    if (call.starts_with(wanted) && call.find(operation) == call.find(' ', wanted.size())) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(SharedDirectories, RunsInADirectoryTheyCannotReadLeaveTheFilesOfOneRun) {
  // As root every directory can be read: most runs are another user's.
  if (!test::can_run_as_other_user()) GTEST_SKIP() << "needs root, setpriv and user nobody";
  const auto [first, second, first_files, second_files] = rival_listings();
  const std::regex waiting = waiting_lines();
  const std::string names[] = {"CBBS0589.NAM", "CBBS0689.NAM"};

  test::TempDir top;
  // A drop box: anyone may put files in, nobody but root may list them.
  const std::string dir = top / "drop";
  fs::create_directory(dir);
  const std::string* listings[] = {&first, &second};
  for (std::size_t n = 0; n < 2; ++n) {
    const std::string path = dir + "/" + names[n];
    test::write_bytes(path, *listings[n]);
    ::chmod(path.c_str(), 0644);
  }
  ASSERT_EQ(::chmod(dir.c_str(), 0333), 0);
  constexpr int kRuns = 50;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    std::vector<test::Child> runs;
    runs.reserve(kRuns);
    for (int k = 0; k < kRuns; ++k) {
      // Now and then root's run, which can read the directory, among them; its new files the
      // others may replace.
      bool by_root = k % 5 == 0;
      runs.push_back(test::spawn(ZEBLO_BINARY, {names[k % 2]},
                                 {.cwd = dir, .as_other_user = !by_root, .before_exec = [by_root] {
                                    if (by_root) ::umask(0);
                                  }}));
    }
    for (test::Child& child : runs) {
      test::RunResult r = test::finish(child);
      EXPECT_EQ(r.exit_code, 0);
      EXPECT_TRUE(r.err.empty() || std::regex_match(r.err, waiting)) << r.err;
    }
    std::array<std::string, 3> files;
    for (std::size_t f = 0; f < kFon.size(); ++f) files[f] = test::read_bytes(dir + "/" + kFon[f]);
    ASSERT_TRUE(files == first_files || files == second_files)
        << "a mixed set: KORVANE0.FON from the "
        << (files[0] == first_files[0] ? "first" : "second") << " listing";
    // Nothing stays behind: no temporary file, no lock.
    ASSERT_EQ(test::entries_of(dir),
              (std::set<std::string>{names[0], names[1], kFon[0], kFon[1], kFon[2]}));
  }
}

TEST(SharedDirectories, ARunKeptWaitingSaysSoAndWhyOnceAndThenWrites) {
  test::TempDir dir;
  test::write_bytes(dir / kListing, test::listing_of(10));
  // The test holds the directory as another run would.
  int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  test::Child child = test::spawn(ZEBLO_BINARY, {kListing}, {.cwd = dir.path()});
  // The line after names who holds it: this test's process.
  std::string command = test::read_bytes("/proc/self/comm");
  command.pop_back();
  const std::string waiting =
      "Waiting for another zeblo run in this directory\u2026\nIt is held by process " +
      std::to_string(::getpid()) + " (" + command + ").\n";
  std::string said = test::read_until(child.err_fd, waiting, std::chrono::seconds(20));
  EXPECT_EQ(said, waiting);
  // Having said so, it waits in the lock itself, not in a loop of tries, and writes nothing
  // while another run holds the directory.
  // An emulated run's /proc shows the emulator's calls, numbered for the build machine.
  if (!test::runs_emulated()) {
    EXPECT_TRUE(blocked_in_flock(child.pid)) << "the run went on, or still tries";
  }
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
  ::close(held);

  test::RunResult r = test::finish(child);
  EXPECT_EQ(said + r.err, waiting);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(test::slot_of(test::read_bytes(dir / "KORVANE0.FON"), 10).name, "BOARD 10");
}

TEST(SharedDirectories, TemporaryNamesCannotBeTakenAheadOfARun) {
  // Two users besides root: the one who plants names and the one whose run they are for.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  constexpr uid_t kVictim = test::kOtherUser - 1;
  const std::string listing = test::listing_of(450);
  const std::array<std::string, 3> fresh = test::clean_run_files(listing);
  struct Case {
    const char* what;
    TempFileKind kind;
    bool with_old;  // the victim's own files of last month, replaced
  };
  // An unnamed file takes a hidden name too where it replaces a file.
  const Case cases[] = {{"named temporary files", TempFileKind::kNamed, false},
                        {"unnamed temporary files", TempFileKind::kUnnamedWherePossible, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir top;
    // A shared directory: in a sticky one nobody may remove another user's files.
    const std::string dir = top / "shared";
    fs::create_directory(dir);
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    test::write_bytes(dir + "/" + kListing, listing);
    ::chmod((dir + "/" + kListing).c_str(), 0644);
    for (std::size_t f = 0; c.with_old && f < kFon.size(); ++f) {
      test::write_bytes(dir + "/" + kFon[f], "old");
      ASSERT_EQ(::chown((dir + "/" + kFon[f]).c_str(), kVictim, kVictim), 0);
    }
    test::RunResult r = test::capture_in_child([&] {
      if (::chdir(dir.c_str()) != 0) return 126;
      // The other user plants every name this process could count up to.
      const std::string pid = std::to_string(::getpid());
      for (const char* fon : kFon) {
        for (int attempt = 0; attempt <= 100; ++attempt) {
          std::string name = ".";
          name += fon;
          name += "." + pid + "." + std::to_string(attempt);
          test::write_bytes(name, "planted");
          if (::chown(name.c_str(), test::kOtherUser, test::kOtherGroup) != 0) return 126;
        }
      }
      if (::setgroups(0, nullptr) != 0 || ::setgid(kVictim) != 0 || ::setuid(kVictim) != 0) {
        return 126;
      }
      set_temp_file_kind(c.kind);
      return test::run_zeblo_in_process({kListing});
    });
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    for (std::size_t f = 0; f < kFon.size(); ++f) {
      EXPECT_TRUE(test::read_bytes(dir + "/" + kFon[f]) == fresh[f]) << kFon[f];
    }
  }
}

TEST(SharedDirectories, TemporaryFilesOfEndedRunsAreRemoved) {
  const std::string gone = std::to_string(test::finished_pid());
  const std::string alive = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {".KORVANE0.FON." + gone + ".aZ09xQ", true},
      {".KORVANE2.FON." + gone + ".000000", true},
      // Earlier versions counted their attempts instead.
      {".KORVANE0.FON." + gone + ".0", true},
      {".KORVANE1.FON." + gone + ".12", true},
      // The maker still runs: its file may be on its way to being renamed.
      {".KORVANE1.FON." + alive + ".aZ09xQ", false},
      // Names of any other form are not this program's.
      {".KORVANE3.FON." + gone + ".aZ09xQ", false},
      {".KORVANE0.FON." + gone, false},
      {".KORVANE0.FON." + gone + ".01", false},
      {".KORVANE0.FON." + gone + ".101", false},
      {".KORVANE0.FON." + gone + ".aZ09x", false},
      {".KORVANE0.FON." + gone + ".aZ09xQz", false},
      {".KORVANE0.FON." + gone + ".aZ-9xQ", false},
      {".KORVANE0.FON.0" + gone + ".aZ09xQ", false},
      {".KORVANE0.FON.-" + gone + ".aZ09xQ", false},
      {".KORVANE0.FON.0.aZ09xQ", false},
      {".korvane0.fon." + gone + ".aZ09xQ", false},
      {"KORVANE0.FON." + gone + ".aZ09xQ", false},
      {".KORVANE0.FON." + gone + ".aZ09xQ.bak", false},
  };
  test::TempDir dir;
  test::write_bytes(dir / kListing, test::listing_of(10));
  std::set<std::string> expected = {kListing, kFon[0]};
  for (const Case& c : cases) {
    test::write_bytes(dir / c.name, "left behind");
    if (!c.removed) expected.insert(c.name);
  }
  // Among enough other files that the directory is read in many pieces.
  for (int other = 0; other < 2000; ++other) {
    std::string name = "other file " + std::to_string(other);
    test::write_bytes(dir / name, "");
    expected.insert(name);
  }
  test::RunResult r = test::run_zeblo({kListing}, {.cwd = dir.path()});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(test::entries_of(dir.path()), expected);
}

TEST(SharedDirectories, TemporaryFilesOfAnotherUsersRunsStay) {
  // Whether another user's run still goes on cannot be asked with a signal, which the system
  // refuses; such a run is not over.
  if (!test::can_run_as_other_user()) GTEST_SKIP() << "needs root, setpriv and user nobody";
  test::TempDir top;
  const std::string dir = other_users_directory(top, 10);
  ASSERT_NE(dir, "");
  const std::string root_run = ".KORVANE1.FON." + std::to_string(::getpid()) + ".aZ09xQ";
  const std::string ended_run = ".KORVANE2.FON." + std::to_string(test::finished_pid()) + ".aZ09xQ";
  test::write_bytes(dir + "/" + root_run, "");
  test::write_bytes(dir + "/" + ended_run, "");

  test::RunResult r = test::run_zeblo({kListing}, {.cwd = dir, .as_other_user = true});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(test::entries_of(dir), (std::set<std::string>{kListing, kFon[0], root_run}));
}

}  // namespace
}  // namespace zeblo
