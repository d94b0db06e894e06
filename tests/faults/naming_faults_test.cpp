// Faults where a new file gets its name: temporary names that someone has taken, a kernel
// without the rename that never replaces, a name that appears just before the rename, and an
// old file whose access control list cannot be read.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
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

namespace fs = std::filesystem;

constexpr const char* kListing = "CBBS0589.NAM";
constexpr std::array<const char*, 3> kFon = {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"};

// The path an open or a link gives a file; "" for any other call.
std::string new_path_of(const test::SyscallStop& call) {
  if (call.nr == SYS_openat) return test::string_in(call.pid, call.args[1]);
  if (call.nr == SYS_linkat) return test::string_in(call.pid, call.args[3]);
  if (call.nr == SYS_renameat2) return test::string_in(call.pid, call.args[3]);
#ifdef SYS_open
  if (call.nr == SYS_open) return test::string_in(call.pid, call.args[0]);
#endif
  return {};
}

std::string name_in(const std::string& path) {
  return fs::path(path).filename().string();
}

// A run of the program in dir, in a child of this process through named temporary files or
// as the built binary, which takes unnamed ones where it can; traced where decide is given.
// Its exit code and what it said on standard error; nothing where it cannot be traced here.
std::optional<test::RunResult> run_in(const std::string& dir, TempFileKind kind,
                                      const test::TraceDecision& decide,
                                      const std::function<bool()>& before = {}) {
  if (kind == TempFileKind::kUnnamedWherePossible && !before) {
    return test::run_traced({kListing}, dir, decide);
  }
  test::TempDir elsewhere;
  const std::string err = elsewhere / "err";
  auto body = [&] {
    if (before && !before()) return 125;
    int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(dir.c_str()) != 0) return 126;
    set_temp_file_kind(kind);
    return test::run_zeblo_in_process({kListing});
  };
  std::optional<int> exit_code;
  if (decide) {
    exit_code = test::run_traced_in_child(body, decide);
  } else {
    exit_code = test::run_in_child(body);
  }
  if (!exit_code) return std::nullopt;
  return test::RunResult{*exit_code, "", test::read_bytes(err)};
}

TEST(NamingFaults, ATakenTemporaryNameIsTriedAgainWithAnother) {
  const std::string listing = test::listing_of(450);
  const std::array<std::string, 3> fresh = test::clean_run_files(listing);
  struct Case {
    const char* what;
    TempFileKind kind;
    bool with_old;  // an unnamed file takes a hidden name only to replace a file
    long call;      // the call that gives the name
  };
  const Case cases[] = {
      {"a named temporary file", TempFileKind::kNamed, false, SYS_openat},
      // Tried again as a hidden name, not through a named file instead.
      {"the hidden name of an unnamed file", TempFileKind::kUnnamedWherePossible, true, SYS_linkat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    test::write_bytes(dir / kListing, listing);
    for (std::size_t f = 0; c.with_old && f < kFon.size(); ++f)
      test::write_bytes(dir / kFon[f], "old");
    // Each name the run tries for KORVANE0.FON's temporary file, the first three taken by the
    // time the call is made.
    std::vector<std::string> tried;
    std::set<std::string> planted;
    std::optional<test::RunResult> r =
        run_in(dir.path(), c.kind, [&](const test::SyscallStop& call) {
          const std::string path = new_path_of(call);
          if (!call.entry || !name_in(path).starts_with(".KORVANE0.FON.")) {
            return test::TraceStep::kGoOn;
          }
          if (call.nr != static_cast<std::uint64_t>(c.call)) {
            tried.push_back("another call: " + name_in(path));
            return test::TraceStep::kGoOn;
          }
          tried.push_back(name_in(path));
          if (planted.size() < 3) {
            test::write_bytes(dir / name_in(path), "planted");
            planted.insert(name_in(path));
          }
          return test::TraceStep::kGoOn;
        });
    if (!r) GTEST_SKIP() << "this machine does not allow tracing a process";
    EXPECT_EQ(r->err, "");
    EXPECT_EQ(r->exit_code, 0);
    std::string shown;
    for (const std::string& name : tried) shown += " " + name;
    ASSERT_EQ(tried.size(), 4U) << shown;
    // Every try a name of its own, each of the one form that later runs recognise.
    EXPECT_EQ(std::set<std::string>(tried.begin(), tried.end()).size(), tried.size());
    for (const std::string& name : tried) {
      EXPECT_TRUE(temp_file_maker(name, kFon[0]).has_value()) << name;
    }
    for (std::size_t f = 0; f < kFon.size(); ++f) {
      EXPECT_TRUE(test::read_bytes(dir / kFon[f]) == fresh[f]) << kFon[f];
    }
    std::set<std::string> expected{kListing, kFon[0], kFon[1], kFon[2]};
    expected.insert(planted.begin(), planted.end());
    EXPECT_EQ(test::entries_of(dir.path()), expected);
  }
}

// Whether rename still works in a process where renameat2 fails: glibc makes some machines'
// rename of that call.
bool rename_works_without_renameat2() {
  test::TempDir dir;
  test::write_bytes(dir / "a", "");
  return test::run_in_child([&] {
           if (!test::fail_system_calls({SYS_renameat2}, ENOSYS)) return 1;
           return std::rename((dir / "a").c_str(), (dir / "b").c_str()) == 0 ? 0 : 1;
         }) == 0;
}

TEST(NamingFaults, AKernelWithoutTheRenameThatNeverReplacesRenamesAsBefore) {
  if (!test::can_fail_system_calls()) GTEST_SKIP() << "no seccomp filters here";
  if (!rename_works_without_renameat2()) GTEST_SKIP() << "rename is renameat2 here";
  const std::string listing = test::listing_of(450);
  const std::array<std::string, 3> fresh = test::clean_run_files(listing);
  // An old kernel has no renameat2; a file system may not have its flag.
  for (int error : {ENOSYS, EINVAL}) {
    SCOPED_TRACE(std::strerror(error));
    test::TempDir dir;
    test::write_bytes(dir / kListing, listing);
    std::optional<test::RunResult> r = run_in(dir.path(), TempFileKind::kNamed, {}, [error] {
      return test::fail_system_calls({SYS_renameat2}, error);
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(r->err, "");
    EXPECT_EQ(r->exit_code, 0);
    for (std::size_t f = 0; f < kFon.size(); ++f) {
      EXPECT_TRUE(test::read_bytes(dir / kFon[f]) == fresh[f]) << kFon[f];
    }
    EXPECT_EQ(test::entries_of(dir.path()),
              (std::set<std::string>{kListing, kFon[0], kFon[1], kFon[2]}));
  }
}

TEST(NamingFaults, ANameThatAppearsBeforeTheRenameIsLeftAlone) {
  const std::string listing = test::listing_of(450);
  const std::array<std::string, 3> fresh = test::clean_run_files(listing);
  for (TempFileKind kind : {TempFileKind::kNamed, TempFileKind::kUnnamedWherePossible}) {
    SCOPED_TRACE(kind == TempFileKind::kNamed ? "named temporary files" : "unnamed ones");
    test::TempDir dir;
    test::write_bytes(dir / kListing, listing);
    // Someone else's KORVANE0.FON turns up as the run is about to name its own.
    bool appeared = false;
    std::optional<test::RunResult> r = run_in(dir.path(), kind, [&](const test::SyscallStop& call) {
      bool names_it = call.nr == SYS_renameat2 || call.nr == SYS_linkat;
      if (call.entry && names_it && !appeared && name_in(new_path_of(call)) == kFon[0]) {
        test::write_bytes(dir / kFon[0], "appeared");
        appeared = true;
      }
      return test::TraceStep::kGoOn;
    });
    if (!r) GTEST_SKIP() << "this machine does not allow tracing a process";
    EXPECT_TRUE(appeared);
    EXPECT_EQ(r->err, test::refusal_lines(0, "File exists"));
    EXPECT_EQ(r->exit_code, 1);
    EXPECT_EQ(test::read_bytes(dir / kFon[0]), "appeared");
    EXPECT_TRUE(test::read_bytes(dir / kFon[1]) == fresh[1]);
    EXPECT_TRUE(test::read_bytes(dir / kFon[2]) == fresh[2]);
    EXPECT_EQ(test::entries_of(dir.path()),
              (std::set<std::string>{kListing, kFon[0], kFon[1], kFon[2]}));
  }
}

TEST(NamingFaults, AnAccessControlListThatCannotBeReadStopsTheRun) {
  test::TempDir dir;
  test::write_bytes(dir / kListing, test::listing_of(450));
  test::write_bytes(dir / kFon[0], "old");
  // Taken as "no list", the failure would give the new file the bits alone, and let in whoever
  // the list kept out.
  bool failed = false;
  std::optional<test::RunResult> r =
      test::run_traced({kListing}, dir.path(), [&](const test::SyscallStop& call) {
        if (failed) return test::TraceStep::kLetGo;
        if (call.entry || call.nr != SYS_lgetxattr ||
            name_in(test::string_in(call.pid, call.args[0])) != kFon[0] ||
            test::string_in(call.pid, call.args[1]) != "system.posix_acl_access") {
          return test::TraceStep::kGoOn;
        }
        failed = true;
        return test::TraceStep::kFailWithEio;
      });
  if (!r) GTEST_SKIP() << "this machine does not allow tracing a process";
  EXPECT_TRUE(failed);
  EXPECT_EQ(r->err, "Runtime error 005 at 0000:0000.\n");
  EXPECT_EQ(r->exit_code, EIO);
  EXPECT_EQ(test::read_bytes(dir / kFon[0]), "old");
  EXPECT_EQ(test::entries_of(dir.path()), (std::set<std::string>{kListing, kFon[0]}));
}

}  // namespace
}  // namespace zeblo
