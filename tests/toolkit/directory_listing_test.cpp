/*
 * Checks what reading the current directory costs and what it returns. A traced child reads a
 * directory through the picker's mask while the parent counts its file queries; equal counts for a
 * small and a crowded directory show that rejected names cost no query. The other test reads a
 * small mixed directory in its own process and looks at the entries.
 */
#include "toolkit/directory_listing.h"

#include <sys/syscall.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/wildcard.h"
#include "faults/traced_run.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

// Which of these calls a machine has differs: i386 has no newfstatat, arm64 no stat.
bool asks_about_a_file(std::uint64_t nr) {
  switch (nr) {
    case SYS_statx:
    case SYS_faccessat:
    case SYS_fstat:
#ifdef SYS_stat
    case SYS_stat:
#endif
#ifdef SYS_lstat
    case SYS_lstat:
#endif
#ifdef SYS_access
    case SYS_access:
#endif
#ifdef SYS_faccessat2
    case SYS_faccessat2:
#endif
#ifdef SYS_newfstatat
    case SYS_newfstatat:
#endif
#ifdef SYS_fstatat64
    case SYS_fstatat64:
#endif
#ifdef SYS_stat64
    case SYS_stat64:
#endif
#ifdef SYS_lstat64
    case SYS_lstat64:
#endif
#ifdef SYS_fstat64
    case SYS_fstat64:
#endif
      return true;
    // Calls that read the names themselves land here; a crowded directory takes more of them, so
    // counting them would spoil the comparison.
    default:
      return false;
  }
}

// The stat-family calls made while the current directory is read with the picker's mask, or
// -1 where tracing is not allowed.
int file_queries_reading(const std::string& dir) {
  int queries = 0;
  std::optional<int> exit_code = test::run_traced_in_child(
      [&] {
        test::ChangeDir here(dir);
        CurrentDirectory directory;
        std::vector<DirectoryEntry> files;
        auto wanted = [](std::string_view name) {
          return wildcard_matches("CBBS*.*", name, WildcardRules::kPickerMask);
        };
        // The vector lives in the child, so the number of files travels back as the exit code,
        // with 255 for a failed read.
        return directory.read_files(wanted, files) ? static_cast<int>(files.size()) : 255;
      },
      [&](const test::SyscallStop& call) {
        // A traced call stops at its entry and again at its exit; counting entries alone counts it
        // once.
        if (call.entry && asks_about_a_file(call.nr)) ++queries;
        return test::TraceStep::kGoOn;
      });
  if (!exit_code) return -1;
  EXPECT_EQ(*exit_code, 10) << "files read in " << dir;
  return queries;
}

TEST(DirectoryListing, OnlyMatchingNamesAreLookedAt) {
  // Ten listings alone, then the same ten among thousands of other files.
  test::TempDir alone;
  test::TempDir crowded;
  for (const test::TempDir* dir : {&alone, &crowded}) {
    for (int k = 0; k < 10; ++k)
      test::write_bytes(*dir / ("CBBS05" + std::to_string(80 + k) + ".NAM"), "x");
  }
  for (int k = 0; k < 3000; ++k) test::write_bytes(crowded / ("other" + std::to_string(k)), "");
  int few = file_queries_reading(alone.path());
  // This has to come before the comparison: two refused runs would both give -1 and pass as equal.
  if (few < 0) GTEST_SKIP() << "this machine does not allow tracing a process";
  EXPECT_EQ(file_queries_reading(crowded.path()), few);
  EXPECT_LE(few, 10 + 5) << "a stat for each listing, and a few to open the directory";
}

TEST(DirectoryListing, ReadsFilesAndLinksToThem) {
  test::TempDir dir;
  test::write_bytes(dir / "CBBS0589.NAM", "12345");
  std::filesystem::create_directory(dir / "CBBS0489.NAM");
  std::filesystem::create_symlink("CBBS0589.NAM", dir / "CBBS0689.NAM");
  std::filesystem::create_symlink("gone", dir / "CBBS0789.NAM");
  test::write_bytes(dir / "README", "");
  test::ChangeDir here(dir.path());
  CurrentDirectory directory;
  std::vector<DirectoryEntry> files;
  ASSERT_TRUE(
      directory.read_files([](std::string_view name) { return name.starts_with("CBBS"); }, files));
  std::set<std::string> names;
  for (const DirectoryEntry& file : files) {
    names.insert(file.name);
    // A link reports its target's 5 bytes, not the 12 characters of the path it stores.
    EXPECT_EQ(file.size, 5U) << file.name;
    EXPECT_FALSE(file.read_only) << "asked only when shown";
  }
  EXPECT_EQ(names, (std::set<std::string>{"CBBS0589.NAM", "CBBS0689.NAM"}));
}

}  // namespace
}  // namespace zeblo
