#include "base/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace zeblo {
namespace {

// Which of a mapping's pages are resident.
std::vector<bool> resident(std::byte* base, std::size_t pages, std::size_t page) {
  std::vector<unsigned char> flags(pages);
  if (::mincore(base, pages * page, flags.data()) != 0) return {};
  std::vector<bool> in;
  in.reserve(pages);
  for (unsigned char flag : flags) in.push_back((flag & 1) != 0);
  return in;
}

TEST(Prefault, TakesTheWholePagesInsideTheRangeAndNoOther) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  constexpr std::size_t kPages = 8;
  void* mapping =
      ::mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  auto* base = static_cast<std::byte*>(mapping);
  ASSERT_EQ(resident(base, kPages, page), std::vector<bool>(kPages, false));

  // From inside page 1 to inside page 5: pages 2, 3 and 4 lie wholly within.
  prefault_for_writing(base + page + 100, 4 * page);
  std::vector<bool> expected(kPages, false);
  expected[2] = expected[3] = expected[4] = true;
  std::vector<bool> got = resident(base, kPages, page);
  // A kernel without the advice (before Linux 5.14) leaves every page to its first write.
  if (got == std::vector<bool>(kPages, false)) GTEST_SKIP() << "this kernel cannot prefault";
  EXPECT_EQ(got, expected);
  ::munmap(mapping, kPages * page);
}

}  // namespace
}  // namespace zeblo
