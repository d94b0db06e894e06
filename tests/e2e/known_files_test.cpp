// The sample listing converted and compared with files checked in beside this test: the
// record layout holds byte for byte on every machine, whatever its byte order or word size.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace zeblo {
namespace {

TEST(KnownFiles, TheSampleListingGivesTheCheckedInFiles) {
  const std::string expected = ZEBLO_SOURCE_DIR "/tests/e2e/expected/sample-2400/";
  test::TempDir dir;
  test::RunResult r =
      test::run_zeblo({ZEBLO_SOURCE_DIR "/examples/CBBS0589.NAM", "2400"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char* fon : {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"}) {
    const std::string want = test::read_bytes(expected + fon);
    ASSERT_EQ(want.size(), 200U * 118U) << fon << ": the checked-in file is whole";
    const std::string got = test::read_bytes(dir / fon);
    // The first record that differs says more than 23,600 bytes side by side.
    for (std::size_t at = 0; at < want.size(); at += 118) {
      ASSERT_EQ(got.substr(at, 118), want.substr(at, 118)) << fon << ", record " << at / 118 + 1;
    }
    EXPECT_EQ(got.size(), want.size()) << fon;
  }
}

}  // namespace
}  // namespace zeblo
