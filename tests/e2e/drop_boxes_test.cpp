// Whole runs in directories that users may write but not read, and in those an access control
// list opens to someone: runs there take turns through a lock file, and another user may plant
// anything at its name.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "driver/run_driver.h"
#include "faults/traced_run.h"
#include "support/failing_calls.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kListing = "CBBS0589.NAM";
constexpr const char* kLockName = ".KORVANE.LCK";
constexpr std::array<const char*, 3> kFon = {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"};
// A user besides kOtherUser: the one whose run meets what kOtherUser planted.
constexpr uid_t kVictim = test::kOtherUser - 1;
constexpr std::string_view kWaiting = "Waiting for another zeblo run in this directory\u2026\n";

// What a run says that cannot take turns because of name: "Is a FIFO", say.
std::string no_turns_lines(std::string_view name, std::string_view reason) {
  return "zeblo: " + std::string(name) + ": " + std::string(reason) +
         "\nRuns in this directory cannot take turns, so nothing was written.\n";
}

// Collects the child, killing it once it has run for a while longer than any run takes: a run
// that hangs fails the test instead of stopping the suite.
test::RunResult finish_within(test::Child& child, std::chrono::seconds limit, bool& hung) {
  auto give_up = std::chrono::steady_clock::now() + limit;
  int status = 0;
  hung = false;
  while (::waitpid(child.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= give_up) {
      hung = true;
      ::kill(child.pid, SIGKILL);
      ::waitpid(child.pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return test::finish(child, status);
}

// A shared directory in top that anyone may write and nobody but root may list, with a listing
// of 450 boards and last month's files, the victim's.
std::string shared_drop_box(const test::TempDir& top) {
  // The other users reach it by its path.
  ::chmod(top.path().c_str(), 0711);
  const std::string dir = top / "box";
  fs::create_directory(dir);
  test::write_bytes(dir + "/" + kListing, test::listing_of(450));
  ::chmod((dir + "/" + kListing).c_str(), 0644);
  for (const char* fon : kFon) {
    test::write_bytes(dir + "/" + fon, "old");
    if (::chown((dir + "/" + fon).c_str(), kVictim, kVictim) != 0) return "";
  }
  return ::chmod(dir.c_str(), 01733) == 0 ? dir : "";
}

TEST(DropBoxes, WhateverIsPlantedAtTheLockNoRunHangsOrMixes) {
  if (!test::can_run_as_other_user()) GTEST_SKIP() << "needs root, setpriv and user nobody";
  struct Case {
    const char* what;
    std::function<bool(const std::string& lock)> plant;  // run as kOtherUser
    std::string reason;
    bool root_takes_turns;  // root may use it as a lock all the same
  };
  const Case cases[] = {
      // Opened for writing, a FIFO would wait for a reader for ever.
      {"a FIFO", [](const std::string& lock) { return ::mkfifo(lock.c_str(), 0666) == 0; },
       "Is a FIFO", false},
      {"a link to a file",
       [](const std::string& lock) { return ::symlink(kListing, lock.c_str()) == 0; },
       "Is a symbolic link", false},
      {"a link to nothing",
       [](const std::string& lock) { return ::symlink("nowhere", lock.c_str()) == 0; },
       "Is a symbolic link", false},
      {"a directory", [](const std::string& lock) { return ::mkdir(lock.c_str(), 0777) == 0; },
       "Is a directory", false},
      {"a socket", [](const std::string& lock) { return test::bind_socket(lock); }, "Is a socket",
       false},
      // Nobody but its owner and root may open it.
      {"a file nobody may open",
       [](const std::string& lock) {
         int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0);
         return fd >= 0 && ::fchmod(fd, 0) == 0 && ::close(fd) == 0;
       },
       "Permission denied", true},
  };
  const std::array<std::string, 3> fresh = test::clean_run_files(test::listing_of(450));
  for (const Case& c : cases) {
    for (bool by_root : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (by_root ? ", root's run" : ", another user's run"));
      test::TempDir top;
      const std::string dir = shared_drop_box(top);
      ASSERT_NE(dir, "");
      const std::string lock = dir + "/" + kLockName;
      ASSERT_TRUE(test::as_other_user([&] { return c.plant(lock); }));
      const std::set<std::string> before = test::entries_of(dir);

      test::Child child =
          test::spawn(ZEBLO_BINARY, {kListing}, {.cwd = dir, .before_exec = [&] {
                                                   if (!by_root && !test::become(kVictim))
                                                     ::_exit(126);
                                                 }});
      bool hung = false;
      test::RunResult r = finish_within(child, std::chrono::seconds(20), hung);
      ASSERT_FALSE(hung) << "the run hangs";
      if (by_root && c.root_takes_turns) {
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.exit_code, 0);
        for (std::size_t f = 0; f < kFon.size(); ++f) {
          EXPECT_TRUE(test::read_bytes(dir + "/" + kFon[f]) == fresh[f]) << kFon[f];
        }
        continue;
      }
      EXPECT_EQ(r.err, no_turns_lines(kLockName, c.reason));
      EXPECT_EQ(r.exit_code, 1);
      // Nothing was made or replaced, and the plant stays for its owner.
      EXPECT_EQ(test::entries_of(dir), before);
      for (const char* fon : kFon) EXPECT_EQ(test::read_bytes(dir + "/" + fon), "old") << fon;
    }
  }
}

// One of two runs that overlap: who runs it, and the umask it runs under.
struct Runner {
  bool other_user;
  mode_t umask;
};

TEST(DropBoxes, RunsTakeTurnsHoweverTheDirectoryLetsThemWrite) {
  if (!test::can_run_as_other_user()) GTEST_SKIP() << "needs root, setpriv and user nobody";
  const std::string other = std::to_string(test::kOtherUser);
  struct Case {
    const char* what;
    mode_t mode;
    std::string acl_entry;  // added to the directory's access control list with setfacl -m
    Runner first, second;
  };
  const Case cases[] = {
      // Root's run can read the directory, the other user's cannot.
      {"an access control list lets another user write unread, root's run first",
       0755,
       "u:" + other + ":wx",
       {false, 022},
       {true, 022}},
      {"an access control list lets another user write unread, the other user's run first",
       0755,
       "u:" + other + ":wx",
       {true, 022},
       {false, 022}},
      // The lock file must let the other user's run in, whatever root's umask.
      {"a directory that all may write unread, root's run under umask 077 first",
       0333,
       "",
       {false, 077},
       {true, 022}},
  };
  // Two listings whose files differ in every record.
  const std::string listing = test::listing_of(450);
  std::string second_listing = listing;
  for (std::size_t at = second_listing.find("BOARD"); at != std::string::npos;
       at = second_listing.find("BOARD", at)) {
    second_listing.replace(at, 5, "OTHER");
  }
  const std::array<std::string, 3> second_files = test::clean_run_files(second_listing);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir top;
    ::chmod(top.path().c_str(), 0711);
    const std::string dir = top / "box";
    fs::create_directory(dir);
    const std::string names[] = {"CBBS0589.NAM", "CBBS0689.NAM"};
    test::write_bytes(dir + "/" + names[0], listing);
    test::write_bytes(dir + "/" + names[1], second_listing);
    for (const std::string& name : names) ::chmod((fs::path(dir) / name).c_str(), 0644);
    // Last month's files are the other user's, so that either run may replace them.
    for (const char* fon : kFon) {
      test::write_bytes(dir + "/" + fon, "old");
      ASSERT_EQ(::chown((dir + "/" + fon).c_str(), test::kOtherUser, test::kOtherGroup), 0);
      ASSERT_EQ(::chmod((dir + "/" + fon).c_str(), 0666), 0);
    }
    ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
    if (!c.acl_entry.empty()) {
      test::Child setfacl = test::spawn("/usr/bin/setfacl", {"-m", c.acl_entry, dir});
      if (test::finish(setfacl).exit_code != 0) {
        GTEST_SKIP() << "needs setfacl (package acl) and a file system with access control lists";
      }
    }

    // The first run is held once it has its locks, just before it writes its first file; the
    // second starts then, and must wait.
    std::string said;
    test::Child second;
    std::optional<int> first_exit = test::run_traced_in_child(
        [&] {
          ::umask(c.first.umask);
          if (c.first.other_user && !test::become(test::kOtherUser)) return 126;
          if (::chdir(dir.c_str()) != 0) return 126;
          return test::run_zeblo_in_process({names[0]});
        },
        [&](const test::SyscallStop& call) {
          if (!call.entry || call.nr != SYS_write || call.args[2] != second_files[0].size()) {
            return test::TraceStep::kGoOn;
          }
          second =
              test::spawn(ZEBLO_BINARY, {names[1]},
                          {.cwd = dir, .as_other_user = c.second.other_user, .before_exec = [&] {
                             ::umask(c.second.umask);
                           }});
          said = test::read_until(second.err_fd, kWaiting, std::chrono::seconds(20));
          return test::TraceStep::kLetGo;
        });
    if (!first_exit) GTEST_SKIP() << "this machine does not allow tracing a process";
    EXPECT_EQ(*first_exit, 0);
    ASSERT_GT(second.pid, 0) << "the first run wrote no file";
    test::RunResult r = test::finish(second);
    EXPECT_TRUE((said + r.err).starts_with(kWaiting)) << said + r.err;
    EXPECT_EQ(r.exit_code, 0) << said + r.err;
    // The second run's files, all three: it waited for the first to finish.
    for (std::size_t f = 0; f < kFon.size(); ++f) {
      EXPECT_TRUE(test::read_bytes(dir + "/" + kFon[f]) == second_files[f]) << kFon[f];
    }
    EXPECT_EQ(test::entries_of(dir),
              (std::set<std::string>{names[0], names[1], kFon[0], kFon[1], kFon[2]}));
  }
}

TEST(DropBoxes, AnAppendOnlyDropBoxGetsNothing) {
  if (!test::can_run_as_other_user()) GTEST_SKIP() << "needs root, setpriv and user nobody";
  test::TempDir top;
  const std::string dir = top / "box";
  fs::create_directory(dir);
  test::write_bytes(dir + "/" + kListing, test::listing_of(450));
  ::chmod((dir + "/" + kListing).c_str(), 0644);
  ASSERT_EQ(::chmod(dir.c_str(), 0333), 0);
  test::FileFlags flags(dir);
  if (!flags.set(FS_APPEND_FL)) GTEST_SKIP() << "cannot make a directory append-only here";
  // Neither a run that can read the directory nor one that cannot makes anything there: no
  // name could ever be taken back.
  for (bool by_other_user : {false, true}) {
    SCOPED_TRACE(by_other_user ? "another user's run" : "root's run");
    test::RunResult r = test::run_zeblo({kListing}, {.cwd = dir, .as_other_user = by_other_user});
    EXPECT_EQ(r.err, test::refusal_lines(0, "Operation not permitted") +
                         test::refusal_lines(1, "Operation not permitted") +
                         test::refusal_lines(2, "Operation not permitted"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(test::entries_of(dir), std::set<std::string>{kListing});
  }
}

TEST(DropBoxes, ALockTheSystemWillNotGiveIsReported) {
  if (!test::can_run_as_other_user()) GTEST_SKIP() << "needs root, setpriv and user nobody";
  if (!test::can_fail_system_calls()) GTEST_SKIP() << "no seccomp filters here";
  struct Case {
    const char* what;
    mode_t mode;
    bool other_user;
    const char* name;  // what the run could not lock
  };
  const Case cases[] = {
      {"a directory the run can read", 0755, false, "."},
      {"a drop box the run cannot read", 0333, true, kLockName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir top;
    const std::string dir = top / "box";
    fs::create_directory(dir);
    test::write_bytes(dir + "/" + kListing, test::listing_of(10));
    ::chmod((dir + "/" + kListing).c_str(), 0644);
    ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
    test::RunResult r =
        test::run_zeblo({kListing}, {.cwd = dir, .as_other_user = c.other_user, .before_exec = [] {
                                       if (!test::fail_system_calls({SYS_flock}, ENOLCK))
                                         ::_exit(125);
                                     }});
    EXPECT_EQ(r.err, no_turns_lines(c.name, "No locks available"));
    EXPECT_EQ(r.exit_code, 1);
    // No lock file stays behind either.
    EXPECT_EQ(test::entries_of(dir), std::set<std::string>{kListing});
  }
}

}  // namespace
}  // namespace zeblo
