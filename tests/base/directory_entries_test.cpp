/*
 * Checks that DirectoryEntries lists a directory's names in full, whether opened by path or
 * through a descriptor the caller holds, and that it yields nothing for what cannot be read as a
 * directory. Both tests build their files in a temporary directory; names_of drains a reader into
 * a set, so the order of the names does not matter.
 */
#include "base/directory_entries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "support/test_support.h"

namespace zeblo {
namespace {

std::set<std::string> names_of(DirectoryEntries& entries) {
  std::set<std::string> names;
  while (std::optional<std::string_view> name = entries.next()) {
    // Each name is ended in place, for the system calls that take it.
    EXPECT_EQ(name->data()[name->size()], '\0');
    names.emplace(*name);
  }
  return names;
}

// Device and inode together identify a file, so two different descriptor numbers can match; a
// failed fstat counts as no match.
bool same_file(int a, int b) {
  struct stat sa {};
  struct stat sb {};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

TEST(DirectoryEntries, YieldsEveryNameOnce) {
  test::TempDir dir;
  // Long names, so that the directory takes several reads of the buffer.
  std::set<std::string> expected = {".", ".."};
  // The names run from 69 to 71 bytes, over 42,000 in all.
  for (int i = 0; i < 600; ++i) {
    std::string name = "CBBS" + std::to_string(i) + std::string(60, 'x') + ".NAM";
    test::write_bytes(dir / name, "");
    expected.insert(name);
  }
  DirectoryEntries by_path = DirectoryEntries::open(dir.path().c_str());
  ASSERT_TRUE(by_path.is_open());
  EXPECT_EQ(names_of(by_path), expected);
  EXPECT_FALSE(by_path.next());  // and stays at its end

  // A held descriptor is read from its start on each pass, and stays open.
  int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // The second pass would come up short if reading began where the first pass left off.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    DirectoryEntries through = DirectoryEntries::through(held);
    ASSERT_TRUE(through.is_open());
    EXPECT_TRUE(same_file(through.fd(), held));
    EXPECT_EQ(names_of(through), expected);
  }
  // Both readers are gone by now. A closed descriptor would give -1 here, so this shows that held
  // outlived them with its close-on-exec flag intact.
  EXPECT_EQ(::fcntl(held, F_GETFD), FD_CLOEXEC);
  ::close(held);
}

TEST(DirectoryEntries, WhatIsNoReadableDirectoryYieldsNothing) {
  test::TempDir dir;
  test::write_bytes(dir / "file", "");
  int file_fd = ::open((dir / "file").c_str(), O_RDONLY | O_CLOEXEC);
  struct Case {
    const char* what;
    DirectoryEntries (*entries)(const test::TempDir& dir, int file_fd);
  };
  const Case cases[] = {
      {"no such path",
       [](const test::TempDir& d, int) { return DirectoryEntries::open((d / "none").c_str()); }},
      {"a file",
       [](const test::TempDir& d, int) { return DirectoryEntries::open((d / "file").c_str()); }},
      {"no descriptor", [](const test::TempDir&, int) { return DirectoryEntries::through(-1); }},
      {"a file's descriptor",
       [](const test::TempDir&, int fd) { return DirectoryEntries::through(fd); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirectoryEntries entries = c.entries(dir, file_fd);
    // Only the empty result is required here, not that is_open() is false.
    EXPECT_FALSE(entries.next());
  }
  ::close(file_fd);
}

}  // namespace
}  // namespace zeblo
