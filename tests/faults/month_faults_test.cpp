// A --keep run killed at every step: what it leaves is last month's set, the new one, or a
// half-way state that the next run takes back or completes, saying so.
#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <map>
#include <string>
#include <vector>

#include "convert/temp_file.h"
#include "driver/run_driver.h"
#include "faults/traced_run.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

constexpr const char* kListing = "CBBS.NAM";

// Boards 1 to last but those in left_out, as test::listing_of names and numbers them.
std::string month_of(int last, const std::vector<int>& left_out = {}) {
  std::string text;
  for (int k = 1; k <= last; ++k) {
    if (std::find(left_out.begin(), left_out.end(), k) != left_out.end()) continue;
    char phone[24];
    std::snprintf(phone, sizeof phone, "312-555-%04d", k % 10000);
    text += test::bbs_line(phone, "BOARD " + std::to_string(k)) + "\r\n";
  }
  return text;
}

// A call that changes what the directory holds.
bool changes_the_directory(const test::SyscallStop& call) {
  const long calls[] = {
#ifdef SYS_rename
      SYS_rename,
#endif
#ifdef SYS_link
      SYS_link,
#endif
#ifdef SYS_unlink
      SYS_unlink,
#endif
#ifdef SYS_mkdir
      SYS_mkdir,
#endif
      SYS_renameat, SYS_renameat2, SYS_linkat, SYS_unlinkat, SYS_mkdirat};
  for (long nr : calls) {
    if (call.nr == static_cast<std::uint64_t>(nr)) return true;
  }
  std::uint64_t flags = call.nr == SYS_openat ? call.args[2] : 0;
#ifdef SYS_open
  if (call.nr == SYS_open) flags = call.args[1];
#endif
  return (flags & (O_CREAT | O_TMPFILE)) != 0;
}

using Files = std::map<std::string, std::string>;

// The paths whose contents differ between two directories, or that only one holds.
std::vector<std::string> differences(const Files& a, const Files& b) {
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : a) {
    if (!b.contains(path))
      paths.push_back("-" + path);
    else if (b.at(path) != bytes)
      paths.push_back("~" + path);
  }
  for (const auto& [path, bytes] : b) {
    if (!a.contains(path)) paths.push_back("+" + path);
  }
  return paths;
}

void put_files(const test::TempDir& dir, const Files& files) {
  for (const auto& [path, bytes] : files) test::write_bytes(dir / path, bytes);
}

// A traced --keep run in dir: the built binary, or its run() in a child of the test process,
// which can choose the named temporary files. Gives its exit code, or nothing when tracing is
// not allowed here.
using TracedKeep = std::optional<int> (*)(const std::string& dir,
                                          const test::TraceDecision& decide);

std::optional<int> keep_through_binary(const std::string& dir, const test::TraceDecision& decide) {
  std::optional<test::RunResult> r = test::run_traced({"--keep", kListing, "2400"}, dir, decide);
  if (!r) return std::nullopt;
  return r->exit_code;
}

std::optional<int> keep_through_named_temp_files(const std::string& dir,
                                                 const test::TraceDecision& decide) {
  return test::run_traced_in_child(
      [&] {
        set_temp_file_kind(TempFileKind::kNamed);
        if (::chdir(dir.c_str()) != 0) return 126;
        return test::run_zeblo_in_process({"--keep", kListing, "2400"});
      },
      decide);
}

// A call that makes a named temporary file of a directory file or of the journal.
bool makes_a_named_temp_file(const test::SyscallStop& call) {
  std::uint64_t flags = call.nr == SYS_openat ? call.args[2] : 0;
  if ((flags & O_CREAT) == 0 || (flags & O_TMPFILE) == O_TMPFILE) return false;
  std::string name = test::string_in(call.pid, call.args[1]);
  return name.find("/.KORVANE") != std::string::npos && name.find(".FON.") != std::string::npos;
}

struct Months {
  const char* what;
  int last_month;  // boards in last month's listing
  int this_month;
  std::vector<int> left_out;  // of this month's
  std::vector<std::string> notes;
};

// A --keep run in a directory that holds months.last_month's files and notes, killed at every
// call from its first change on.
void kill_everywhere(const Months& months, TracedKeep traced, bool named_temp_files) {
  SCOPED_TRACE(months.what);
  Files last_month;
  {
    test::TempDir dir;
    test::write_bytes(dir / kListing, month_of(months.last_month));
    ASSERT_EQ(test::run_zeblo({"--keep", kListing, "2400"}, {.cwd = dir.path()}).exit_code, 0);
    for (const std::string& note : months.notes) test::write_bytes(dir / note, "note " + note);
    test::write_bytes(dir / kListing, month_of(months.this_month, months.left_out));
    last_month = test::files_under(dir.path());
  }
  // This month as a run that is not killed leaves it.
  Files this_month;
  std::vector<test::SyscallStop> calls;
  int named = 0;
  {
    test::TempDir dir;
    put_files(dir, last_month);
    ASSERT_EQ(traced(dir.path(),
                     [&](test::SyscallStop& call) {
                       if (call.entry) calls.push_back(call);
                       if (call.entry && makes_a_named_temp_file(call)) ++named;
                       return test::TraceStep::kGoOn;
                     }),
              0);
    this_month = test::files_under(dir.path());
  }
  ASSERT_NE(differences(this_month, last_month), std::vector<std::string>{});
  if (named_temp_files) {
    EXPECT_GT(named, 0) << "the named temporary files were not used";
  }

  std::size_t first = 0;
  while (first < calls.size() && !changes_the_directory(calls[first])) ++first;
  ASSERT_LT(first, calls.size());
  const std::string undone =
      "A killed zeblo --keep run had left its changes half made; they were taken back.\n";
  const std::string completed =
      "A killed zeblo --keep run had left its changes half made; they were completed.\n";
  int undone_count = 0;
  int completed_count = 0;
  for (std::size_t k = first; k < calls.size(); ++k) {
    SCOPED_TRACE("killed at call " + std::to_string(k));
    test::TempDir dir;
    put_files(dir, last_month);
    ASSERT_TRUE(traced(dir.path(), [&](test::SyscallStop& call) {
      return call.entry && call.index == k ? test::TraceStep::kKill : test::TraceStep::kGoOn;
    }));
    // Every directory file is whole at any moment: last month's or this month's.
    for (const char* fon : {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"}) {
      if (!test::path_exists(dir / fon)) continue;
      std::string bytes = test::read_bytes(dir / fon);
      EXPECT_TRUE((last_month.contains(fon) && bytes == last_month.at(fon)) ||
                  (this_month.contains(fon) && bytes == this_month.at(fon)))
          << fon << " is cut or mixed";
    }

    // The next run, one that writes nothing itself, settles it first.
    test::RunResult next = test::run_zeblo({"--changes", kListing, "2400"}, {.cwd = dir.path()});
    EXPECT_EQ(next.exit_code, 0);
    Files settled = test::files_under(dir.path());
    if (next.err == undone) {
      ++undone_count;
      EXPECT_EQ(differences(last_month, settled), std::vector<std::string>{});
    } else if (next.err == completed) {
      ++completed_count;
      EXPECT_EQ(differences(this_month, settled), std::vector<std::string>{});
    } else {
      EXPECT_EQ(next.err, "");
      EXPECT_TRUE(settled == last_month || settled == this_month)
          << ::testing::PrintToString(differences(last_month, settled)) << " or "
          << ::testing::PrintToString(differences(this_month, settled));
    }
    if (::testing::Test::HasFailure()) return;
  }
  // Killed in the middle, some runs were taken back and some completed.
  EXPECT_GT(undone_count, 5);
  EXPECT_GT(completed_count, 2);
}

TEST(MonthFaults, KilledAnywhereTheNextRunSettlesIt) {
  if (!test::run_traced({"--version"}, ".",
                        [](test::SyscallStop&) { return test::TraceStep::kGoOn; })) {
    GTEST_SKIP() << "this machine does not allow tracing a process";
  }
  const Months cases[] = {
      // Notes that stay, move to another file (BOARD 201 and 202 into the first), take a
      // free number, or leave with their boards (5, 6 and the third file's).
      {"a shorter month",
       450,
       250,
       {5, 6},
       {"KORVANE0.3", "KORVANE0.5", "KORVANE0.6", "KORVANE1.1", "KORVANE1.2", "KORVANE2.20"}},
      // New files; BOARD 1's note goes with it, a note nobody holds to the folder.
      {"a longer month", 150, 450, {2}, {"KORVANE0.1", "KORVANE0.3", "KORVANE0.180"}},
  };
  // Through either kind of temporary file.
  const struct {
    const char* what;
    TracedKeep traced;
    bool named_temp_files;
  } ways[] = {
      {"unnamed temporary files where possible", keep_through_binary, false},
      {"named temporary files", keep_through_named_temp_files, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    for (const Months& months : cases) kill_everywhere(months, way.traced, way.named_temp_files);
  }
}

TEST(MonthFaults, AnyRunSettlesAKilledRunFirst) {
  // Killed just after the journal took its place; then a plain run, and the set-up's --keep.
  test::TempDir dir;
  test::write_bytes(dir / kListing, month_of(450));
  ASSERT_EQ(test::run_zeblo({"--keep", kListing, "2400"}, {.cwd = dir.path()}).exit_code, 0);
  test::write_bytes(dir / "KORVANE0.3", "note");
  test::write_bytes(dir / kListing, month_of(200, {1, 2}));
  const Files last_month = test::files_under(dir.path());
  bool journal_written = false;
  std::optional<test::RunResult> killed =
      test::run_traced({"--keep", kListing, "2400"}, dir.path(), [&](test::SyscallStop& call) {
        if (call.entry && journal_written) return test::TraceStep::kKill;
        if (!call.entry && test::path_exists(dir / ".KORVANE.KEEP")) journal_written = true;
        return test::TraceStep::kGoOn;
      });
  if (!killed) GTEST_SKIP() << "this machine does not allow tracing a process";
  ASSERT_TRUE(test::path_exists(dir / ".KORVANE.KEEP"));

  test::RunResult plain = test::run_zeblo({kListing, "2400"}, {.cwd = dir.path()});
  EXPECT_EQ(plain.err,
            "A killed zeblo --keep run had left its changes half made; they were taken back.\n");
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_FALSE(test::path_exists(dir / ".KORVANE.KEEP"));
  EXPECT_FALSE(test::path_exists(dir / ".KORVANE0.FON.old"));
  // Last month's notes are where they were; the plain run replaced the directory files only.
  EXPECT_EQ(test::read_bytes(dir / "KORVANE0.3"), last_month.at("KORVANE0.3"));
  EXPECT_EQ(test::read_bytes(dir / "KORVANE2.FON"), last_month.at("KORVANE2.FON"));
}

}  // namespace
}  // namespace zeblo
