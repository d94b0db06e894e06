// Faults while the directory files are written, on the built program: the disk filling up in
// the middle of a file, calls that fail once a file is whole, and the process killed at many
// points, through either kind of temporary file.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "convert/temp_file.h"
#include "driver/run_driver.h"
#include "faults/traced_run.h"
#include "support/failing_calls.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

constexpr const char* kListing = "CBBS0589.NAM";
constexpr std::array<const char*, 3> kFon = {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"};
constexpr int kBatchListing = 450;  // three files, the last one partial

// What a clean run writes for this listing; an empty string for a file it does not write.
std::array<std::string, 3> files_of(const std::string& listing,
                                    const std::vector<std::string>& rate = {}) {
  test::TempDir dir;
  test::write_bytes(dir / kListing, listing);
  std::vector<std::string> args{kListing};
  args.insert(args.end(), rate.begin(), rate.end());
  EXPECT_EQ(test::run_zeblo(args, {.cwd = dir.path()}).exit_code, 0);
  std::array<std::string, 3> files;
  for (std::size_t f = 0; f < kFon.size(); ++f) {
    if (test::path_exists(dir / kFon[f])) files[f] = test::read_bytes(dir / kFon[f]);
  }
  return files;
}

// Where the file system allows unnamed files, the program's temporary files never show.
bool unnamed_files_work(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return ::access("/proc/self/fd", X_OK) == 0;
}

// A call that puts a finished file under its name.
bool names_a_file(std::uint64_t nr) {
  const long calls[] = {
#ifdef SYS_rename
      SYS_rename,
#endif
#ifdef SYS_link
      SYS_link,
#endif
      SYS_renameat, SYS_renameat2, SYS_linkat};
  return std::ranges::any_of(calls,
                             [&](long call) { return nr == static_cast<std::uint64_t>(call); });
}

// The flags of an open; 0 for any other call.
std::uint64_t open_flags(const test::SyscallStop& call) {
  if (call.nr == SYS_openat) return call.args[2];
#ifdef SYS_open
  if (call.nr == SYS_open) return call.args[1];
#endif
  return 0;
}

// An open that makes an unnamed file.
bool makes_an_unnamed_file(const test::SyscallStop& call) {
  return (open_flags(call) & O_TMPFILE) == O_TMPFILE;
}

// A call that moves a finished file onto its name.
bool renames_a_file(std::uint64_t nr) {
  return names_a_file(nr) && nr != static_cast<std::uint64_t>(SYS_linkat)
#ifdef SYS_link
         && nr != static_cast<std::uint64_t>(SYS_link)
#endif
      ;
}

// An open that creates a file: the first moment the directory can change.
bool creates_a_file(const test::SyscallStop& call) {
  return (open_flags(call) & O_CREAT) != 0 || makes_an_unnamed_file(call);
}

TEST(WriteFaults, DiskFillsUpInTheSecondFile) {
  const std::string listing = test::listing_of(kBatchListing);
  const std::array<std::string, 3> fresh = files_of(listing);
  test::TempDir dir;
  test::write_bytes(dir / kListing, listing);
  test::write_bytes(dir / kFon[1], "KORVANE1.FON of last month");
  test::write_bytes(dir / kFon[2], "KORVANE2.FON of last month");

  // Once the first file is in place, the disk holds only 5000 bytes more of any file: 42
  // records, the one at offset 4956 (0x135C) cut short.
  bool limited = false;
  std::optional<test::RunResult> r =
      test::run_traced({kListing}, dir.path(), [&](const test::SyscallStop& call) {
        if (call.entry || !names_a_file(call.nr) || call.result != 0) return test::TraceStep::kGoOn;
        rlimit limit{5000, 5000};
        limited = ::prlimit(call.pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
        return test::TraceStep::kLetGo;
      });
  if (!r) GTEST_SKIP() << "this machine does not allow tracing a process";
  ASSERT_TRUE(limited);
  EXPECT_EQ(r->out, "");
  EXPECT_EQ(r->err, "Runtime error 101 at 0001:135C.\n");
  EXPECT_EQ(r->exit_code, 101);
  EXPECT_EQ(test::read_bytes(dir / kFon[0]), fresh[0]);
  EXPECT_EQ(test::read_bytes(dir / kFon[1]), "KORVANE1.FON of last month");
  EXPECT_EQ(test::read_bytes(dir / kFon[2]), "KORVANE2.FON of last month");
  // The cut temporary file is gone.
  EXPECT_EQ(test::entries_of(dir.path()),
            (std::set<std::string>{kListing, kFon[0], kFon[1], kFon[2]}));
}

TEST(WriteFaults, AnUnnamedFileThatCannotBeLinkedGoesThroughANamedOne) {
  test::TempDir probe;
  if (!unnamed_files_work(probe.path())) GTEST_SKIP() << "no unnamed files here";
  if (!test::can_fail_system_calls()) GTEST_SKIP() << "no seccomp filters here";
  const std::string listing = test::listing_of(kBatchListing);
  const std::array<std::string, 3> fresh = files_of(listing);
  // How /proc is mounted decides these, not the directory.
  for (int error : {EPERM, ENOENT, EXDEV}) {
    for (bool with_old : {false, true}) {
      SCOPED_TRACE(std::string(std::strerror(error)) +
                   (with_old ? ", old files" : ", no old files"));
      test::TempDir dir;
      test::write_bytes(dir / kListing, listing);
      for (std::size_t f = 0; with_old && f < kFon.size(); ++f)
        test::write_bytes(dir / kFon[f], "old");
      test::RunResult r =
          test::run_zeblo({kListing}, {.cwd = dir.path(), .before_exec = [error] {
                                         if (!test::fail_system_calls({SYS_linkat}, error))
                                           ::_exit(125);
                                       }});
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.exit_code, 0);
      for (std::size_t f = 0; f < kFon.size(); ++f) {
        EXPECT_TRUE(test::read_bytes(dir / kFon[f]) == fresh[f]) << kFon[f];
      }
      EXPECT_EQ(test::entries_of(dir.path()),
                (std::set<std::string>{kListing, kFon[0], kFon[1], kFon[2]}));
    }
  }
}

// A traced run of the program in dir: the built binary, or its run() in a child of the test
// process, which can choose the named temporary files. False when tracing is not allowed here.
using Decide = std::function<test::TraceStep(const test::SyscallStop&)>;
using TracedRun = std::function<bool(const std::string& dir, const Decide& decide)>;

bool run_binary(const std::string& dir, const Decide& decide) {
  return test::run_traced({kListing}, dir, decide).has_value();
}

bool run_with_named_temp_files(const std::string& dir, const Decide& decide) {
  return test::run_traced_in_child(
             [&] {
               set_temp_file_kind(TempFileKind::kNamed);
               if (::chdir(dir.c_str()) != 0) return 126;
               return test::run_zeblo_in_process({kListing});
             },
             decide)
      .has_value();
}

// Kills the run at every system call from the first file creation on, with and without last
// month's files in place. Each file is then old or new, never cut or mixed; at most one
// temporary file stays, and the next run removes it. Returns, for each of the two, how many
// kill points left one.
std::array<int, 2> kill_everywhere(const TracedRun& traced, bool final_mode_only_when_whole) {
  const std::string listing = test::listing_of(kBatchListing);
  const std::array<std::string, 3> fresh = files_of(listing);
  // Last month's files are whole directories too, so a mix of old and new records shows.
  const std::array<std::string, 3> old = files_of(test::listing_of(600), {"2400"});

  // A survey run finds the calls from the first file creation on: each one is a kill point.
  std::vector<test::SyscallStop> calls;
  test::TempDir survey;
  test::write_bytes(survey / kListing, listing);
  if (!traced(survey.path(), [&](const test::SyscallStop& call) {
        if (call.entry) calls.push_back(call);
        return test::TraceStep::kGoOn;
      })) {
    return {-1, -1};
  }
  std::size_t first = 0;
  while (first < calls.size() && !creates_a_file(calls[first])) ++first;
  EXPECT_LT(first, calls.size());
  std::vector<std::size_t> points;
  for (std::size_t k = first > 0 ? first - 1 : 0; k < calls.size(); ++k) points.push_back(k);
  // Each of the three files takes at least its open, write, flush, naming and close.
  EXPECT_GE(points.size(), 15U);

  std::array<int, 2> left_behind{};
  for (bool with_old : {false, true}) {
    SCOPED_TRACE(with_old ? "old files in place" : "no old files");
    for (std::size_t k : points) {
      SCOPED_TRACE("killed at call " + std::to_string(k));
      test::TempDir dir;
      test::write_bytes(dir / kListing, listing);
      for (std::size_t f = 0; with_old && f < kFon.size(); ++f)
        test::write_bytes(dir / kFon[f], old[f]);
      EXPECT_TRUE(traced(dir.path(), [&](const test::SyscallStop& call) {
        return call.entry && call.index == k ? test::TraceStep::kKill : test::TraceStep::kGoOn;
      }));
      std::set<std::string> left = test::entries_of(dir.path());
      for (std::size_t f = 0; f < kFon.size(); ++f) {
        left.erase(kFon[f]);
        if (!test::path_exists(dir / kFon[f])) {
          EXPECT_FALSE(with_old) << kFon[f] << " gone";
          continue;
        }
        std::string bytes = test::read_bytes(dir / kFon[f]);
        EXPECT_TRUE(bytes == fresh[f] || (with_old && bytes == old[f]))
            << kFon[f] << " is cut or mixed (" << bytes.size() << " bytes)";
      }
      left.erase(kListing);
      EXPECT_LE(left.size(), 1U);
      for (const std::string& name : left) {
        // Until its records are all written, a temporary file is its maker's alone.
        struct stat st {};
        ::stat((dir / name).c_str(), &st);
        auto f = static_cast<std::size_t>(name[8] - '0');
        if (final_mode_only_when_whole && (st.st_mode & 0777) != 0600) {
          EXPECT_EQ(test::read_bytes(dir / name), fresh.at(f))
              << name << " has its mode but is cut";
        }
      }
      left_behind[with_old ? 1 : 0] += left.empty() ? 0 : 1;

      // The next run clears away what this one left.
      test::RunResult next = test::run_zeblo({kListing}, {.cwd = dir.path()});
      EXPECT_EQ(next.err, "");
      EXPECT_EQ(test::entries_of(dir.path()),
                (std::set<std::string>{kListing, kFon[0], kFon[1], kFon[2]}));
      if (::testing::Test::HasFailure()) return left_behind;
    }
  }
  return left_behind;
}

TEST(WriteFaults, KilledAnywhereEachFileIsOldOrNew) {
  test::TempDir probe;
  if (!unnamed_files_work(probe.path())) GTEST_SKIP() << "no unnamed files here";
  std::array<int, 2> left_behind = kill_everywhere(run_binary, false);
  if (left_behind[0] < 0) GTEST_SKIP() << "this machine does not allow tracing a process";
  // Replacing a file takes a name for the new one first: killed between naming it and the
  // rename, one temporary file stays, so at most one kill point per file may leave one.
  EXPECT_EQ(left_behind[0], 0);
  EXPECT_LE(left_behind[1], 3);
}

TEST(WriteFaults, KilledAnywhereThroughNamedTemporaryFiles) {
  std::array<int, 2> left_behind = kill_everywhere(run_with_named_temp_files, true);
  if (left_behind[0] < 0) GTEST_SKIP() << "this machine does not allow tracing a process";
  EXPECT_GT(left_behind[0], 0) << "the named temporary files were not used";
}

// The name a call that names a file gives it.
std::string new_name_of(const test::SyscallStop& call) {
#ifdef SYS_rename
  if (call.nr == SYS_rename) return test::string_in(call.pid, call.args[1]);
#endif
#ifdef SYS_link
  if (call.nr == SYS_link) return test::string_in(call.pid, call.args[1]);
#endif
  return test::string_in(call.pid, call.args[3]);
}

// The directory a file descriptor of a traced process is open on, or "".
std::string path_of(pid_t pid, std::uint64_t fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd),
                                       error)
      .string();
}

TEST(WriteFaults, TheNewNamesAreFlushedAfterTheLastOne) {
  for (bool with_old : {false, true}) {
    SCOPED_TRACE(with_old ? "old files in place" : "no old files");
    test::TempDir dir;
    test::write_bytes(dir / kListing, test::listing_of(kBatchListing));
    for (std::size_t f = 0; with_old && f < kFon.size(); ++f)
      test::write_bytes(dir / kFon[f], "old");
    const std::string where = std::filesystem::canonical(dir.path()).string();
    // The files given their names until the directory is flushed; tracing stops there, since
    // a sanitizer's leak check cannot run traced.
    std::set<std::string> named;
    bool flushed = false;
    std::optional<test::RunResult> r =
        test::run_traced({kListing}, dir.path(), [&](const test::SyscallStop& call) {
          if (!call.entry && names_a_file(call.nr) && call.result == 0) {
            named.insert(std::filesystem::path(new_name_of(call)).filename());
          }
          if (call.entry && call.nr == SYS_fsync && path_of(call.pid, call.args[0]) == where) {
            flushed = true;
            return test::TraceStep::kLetGo;
          }
          return test::TraceStep::kGoOn;
        });
    if (!r) GTEST_SKIP() << "this machine does not allow tracing a process";
    EXPECT_EQ(r->exit_code, 0);
    EXPECT_TRUE(flushed);
    // All three files have their names by then.
    for (const char* fon : kFon) EXPECT_TRUE(named.contains(fon)) << fon;
  }
}

TEST(WriteFaults, AFailureOfAWholeFileIsReportedAtItsLastRecord) {
  struct Case {
    const char* what;
    // Whether this is the call to fail, asked at each call's exit.
    std::function<bool(const test::SyscallStop&, const std::string& dir)> fails;
    std::string err;
  };
  const Case cases[] = {
      {"its mode", [](const auto& call, const auto&) { return call.nr == SYS_fchmod; },
       "Runtime error 005 at 0000:5BBA.\n"},
      {"its flush", [](const auto& call, const auto&) { return call.nr == SYS_fsync; },
       "Runtime error 005 at 0000:5BBA.\n"},
      // A failed link of an unnamed file only makes the file go through a named one.
      {"its rename", [](const auto& call, const auto&) { return renames_a_file(call.nr); },
       "Runtime error 005 at 0000:5BBA.\n"},
      // After the last file: the flush of the directory that holds the new names.
      {"the directory's flush",
       [](const auto& call, const std::string& dir) {
         return call.nr == SYS_fsync && path_of(call.pid, call.args[0]) == dir;
       },
       "Runtime error 005 at 0002:5BBA.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::write_bytes(dir / kListing, test::listing_of(kBatchListing));
    // Bits the umask takes from a new file, so the mode has to be set once the file is whole.
    for (const char* fon : kFon) {
      test::write_bytes(dir / fon, "old");
      ASSERT_EQ(::chmod((dir / fon).c_str(), 0666), 0);
    }
    const mode_t umask_before = ::umask(022);
    const std::string where = std::filesystem::canonical(dir.path()).string();
    bool failed = false;
    std::optional<test::RunResult> r =
        test::run_traced({kListing}, dir.path(), [&](const test::SyscallStop& call) {
          // Let go once the call has failed: a sanitizer's leak check cannot run traced.
          if (failed) return test::TraceStep::kLetGo;
          if (!call.entry && c.fails(call, where)) {
            failed = true;
            return test::TraceStep::kFailWithEio;
          }
          return test::TraceStep::kGoOn;
        });
    ::umask(umask_before);
    if (!r) GTEST_SKIP() << "this machine does not allow tracing a process";
    EXPECT_TRUE(failed);
    EXPECT_EQ(r->out, "");
    EXPECT_EQ(r->err, c.err);
    EXPECT_EQ(r->exit_code, EIO);
  }
}

// Makes every open of an unnamed file fail with error.
std::function<bool(test::SyscallStop&)> unnamed_files_fail_with(int error) {
  return [error](test::SyscallStop& call) {
    if (call.entry || !makes_an_unnamed_file(call)) return false;
    call.result = -error;
    return true;
  };
}

TEST(WriteFaults, WhatTheSystemAnswersDecidesTheOutcome) {
  const std::string listing = test::listing_of(kBatchListing);
  const std::array<std::string, 3> fresh = files_of(listing);
  const std::uint64_t file_size = fresh[0].size();
  test::TempDir probe;
  const bool unnamed = unnamed_files_work(probe.path());
  auto refused = [](const char* fon) {
    return "zeblo: " + std::string(fon) + ": Read-only file system\nCould not open " + fon +
           "\nPlease try again soon.\n";
  };
  struct Case {
    const char* what;
    bool needs_unnamed_files;
    // Asked at every call's entry and exit; returns whether it changed the call.
    std::function<bool(test::SyscallStop&)> change;
    std::string err;
    int exit_code;
    bool written;  // the three files are written, else none
  };
  const Case cases[] = {
      // A disk that takes nothing more is full, though it gave no reason.
      {"a write of the file that writes nothing", false,
       [&](test::SyscallStop& call) {
         if (call.entry || call.nr != SYS_write || call.args[2] != file_size) return false;
         call.result = 0;
         return true;
       },
       "Runtime error 101 at 0000:0000.\n", 101, false},
      // A write cut short is taken up where it stopped: the file size limit lets only its first
      // 1000 bytes through, and is lifted again as the call returns.
      {"a write of the file cut short", false,
       [&](test::SyscallStop& call) {
         if (call.nr != SYS_write || call.args[2] != file_size) return false;
         rlimit limit{};
         ::prlimit(call.pid, RLIMIT_FSIZE, nullptr, &limit);
         limit.rlim_cur = call.entry ? 1000 : limit.rlim_max;
         return ::prlimit(call.pid, RLIMIT_FSIZE, &limit, nullptr) == 0 && call.entry;
       },
       "", 0, true},
      // A file system without unnamed files: the named ones stand in.
      {"no unnamed files", true, unnamed_files_fail_with(EOPNOTSUPP), "", 0, true},
      // A read-only file system refuses each file, and the run goes on to the next.
      {"a read-only file system", true, unnamed_files_fail_with(EROFS),
       refused(kFon[0]) + refused(kFon[1]) + refused(kFon[2]), 1, false},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_unnamed_files && !unnamed) {
      skipped += std::string(" ") + c.what + ";";
      continue;
    }
    test::TempDir dir;
    test::write_bytes(dir / kListing, listing);
    bool changed = false;
    std::optional<test::RunResult> r =
        test::run_traced({kListing}, dir.path(), [&](test::SyscallStop& call) {
          if (!c.change(call)) return test::TraceStep::kGoOn;
          changed = true;
          return call.entry ? test::TraceStep::kGoOn : test::TraceStep::kReturnResult;
        });
    if (!r) GTEST_SKIP() << "this machine does not allow tracing a process";
    EXPECT_TRUE(changed);
    EXPECT_EQ(r->out, "");
    EXPECT_EQ(r->err, c.err);
    EXPECT_EQ(r->exit_code, c.exit_code);
    std::set<std::string> expected{kListing};
    for (std::size_t f = 0; c.written && f < kFon.size(); ++f) {
      expected.insert(kFon[f]);
      // Compared whole, not shown: a wrong file is 23600 bytes of records.
      EXPECT_TRUE(test::read_bytes(dir / kFon[f]) == fresh[f]) << kFon[f] << " is not as written";
    }
    EXPECT_EQ(test::entries_of(dir.path()), expected);
  }
  if (!skipped.empty()) GTEST_SKIP() << "no unnamed files here:" << skipped;
}

}  // namespace
}  // namespace zeblo
