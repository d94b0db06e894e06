// The built program where memory runs out: at address space limits from the least it starts
// in up to where it has all it needs, it ends with exit 70 and its one line, or does its work.
// The least is found with --version; a run with other parameters and environment (the shell's
// in tmux) has a little more on its stack, so at that limit a dynamically linked program may
// not even be loaded.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "support/test_support.h"
#include "support/tmux_session.h"

namespace zeblo {
namespace {

constexpr const char* kListing = "CBBS0589.NAM";
constexpr std::array<const char*, 3> kFon = {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"};
const std::string kOutOfMemory = "ZEBLO stopped on an internal error: std::bad_alloc\n";
constexpr rlim_t kKiB = 1024;
// What the dynamic loader exits with when it cannot map the program's libraries.
constexpr int kNotLoaded = 127;

test::RunOptions limited(const std::string& dir, rlim_t bytes) {
  return {.cwd = dir, .before_exec = [bytes] {
            rlimit limit{bytes, bytes};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(125);
          }};
}

// The least address space, to 4 KiB, in which the program gets as far as printing its
// version; below it the dynamic loader gives up before the program runs.
std::optional<rlim_t> least_address_space(const std::string& dir) {
  rlim_t low = rlim_t{256} * kKiB;  // too little
  rlim_t high = rlim_t{256} * 1024 * kKiB;
  if (test::run_zeblo({"--version"}, limited(dir, high)).exit_code != 0) return std::nullopt;
  while (high - low > 4 * kKiB) {
    rlim_t middle = (low + (high - low) / 2) / (4 * kKiB) * (4 * kKiB);
    (test::run_zeblo({"--version"}, limited(dir, middle)).exit_code == 0 ? high : low) = middle;
  }
  return high;
}

TEST(OutOfMemory, TheCommandLineWritesEveryFileOrEndsWithItsOneLine) {
  if (test::runs_emulated()) GTEST_SKIP() << "an address space limit would bound the emulator";
  test::TempDir dir;
  test::write_bytes(dir / kListing, test::listing_of(450));
  std::optional<rlim_t> least = least_address_space(dir.path());
  if (!least) GTEST_SKIP() << "the program does not run under an address space limit here";
  std::array<std::string, 3> fresh;
  ASSERT_EQ(test::run_zeblo({kListing}, {.cwd = dir.path()}).exit_code, 0);
  for (std::size_t f = 0; f < kFon.size(); ++f) fresh[f] = test::read_bytes(dir / kFon[f]);

  for (rlim_t extra = 0; extra <= 256 * kKiB; extra += 16 * kKiB) {
    SCOPED_TRACE(std::to_string((*least + extra) / kKiB) + " KiB");
    for (const char* fon : kFon) std::remove((dir / fon).c_str());
    test::RunResult r = test::run_zeblo({kListing}, limited(dir.path(), *least + extra));
    EXPECT_EQ(r.out, "");
    if (r.exit_code == kNotLoaded && extra == 0) {
      // Only at the least limit, and then the program never ran.
      EXPECT_EQ(r.err.find("ZEBLO"), std::string::npos) << r.err;
      for (const char* fon : kFon) EXPECT_FALSE(test::path_exists(dir / fon)) << fon;
      continue;
    }
    if (r.exit_code == 70) {
      EXPECT_EQ(r.err, kOutOfMemory);
    } else {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.exit_code, 0);
    }
    // What was written is whole.
    for (std::size_t f = 0; f < kFon.size(); ++f) {
      if (r.exit_code == 0 || test::path_exists(dir / kFon[f])) {
        EXPECT_TRUE(test::read_bytes(dir / kFon[f]) == fresh[f]) << kFon[f];
      }
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A name with a wildcard is looked for in its directory. Without memory for reading the
// directory the run ends with its one line, not as if the name matched nothing.
TEST(OutOfMemory, AWildcardNameThatCannotBeLookedFor) {
  if (test::runs_emulated()) GTEST_SKIP() << "the preloaded malloc would go to the emulator";
  if (kSanitized) GTEST_SKIP() << "the sanitizers replace malloc themselves";
  test::TempDir dir;
  const std::string trigger = dir / "out-of-memory";
  test::write_bytes(trigger, "");  // memory is out from the start
  test::RunResult r = test::run_zeblo(
      {"CBBS*.Q"},
      {.cwd = dir.path(),
       .environment = {"ZEBLO_TEST_FAIL_MALLOC=" + trigger, "LD_PRELOAD=" FAILING_MALLOC_LIBRARY}});
  EXPECT_EQ(r.exit_code, 70);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kOutOfMemory);
}

TEST(OutOfMemory, TheSetUpScreenStartsOrEndsWithItsOneLine) {
  if (test::runs_emulated()) GTEST_SKIP() << "an address space limit would bound the emulator";
  test::TempDir dir;
  test::write_bytes(dir / kListing, test::listing_of(10));
  std::optional<rlim_t> least = least_address_space(dir.path());
  if (!least) GTEST_SKIP() << "the program does not run under an address space limit here";
  bool own_line_seen = false;
  bool screen_seen = false;
  // Up to well past what ncurses needs to start.
  for (rlim_t extra = 0; extra <= 2048 * kKiB; extra += 128 * kKiB) {
    const std::string size = std::to_string((*least + extra) / kKiB) + " KiB";
    SCOPED_TRACE(size);
    test::TmuxSession tmux(
        dir.path(),
        test::setup_command(dir.path(), "prlimit --as=" + std::to_string(*least + extra)));
    const std::string hint = "Enter choose";
    std::string screen = tmux.wait_until(
        [&](const std::string& shown) {
          return shown.find("EXIT:") != std::string::npos || shown.find(hint) != std::string::npos;
        },
        "the screen or the end at " + size);
    if (screen.find(hint) != std::string::npos) {
      screen_seen = true;
      tmux.send_keys("Escape");
      screen = tmux.wait_for("EXIT:");
      EXPECT_NE(screen.find("EXIT:0 SANE:yes"), std::string::npos) << screen;
    } else if (extra == 0 && screen.find("EXIT:" + std::to_string(kNotLoaded) + " SANE:yes") !=
                                 std::string::npos) {
      // The loader gave up at the least limit: the program never ran.
      EXPECT_EQ(screen.find("ZEBLO"), std::string::npos) << screen;
    } else {
      // Never the terminal type's fault, never a crash; and the terminal is as it was.
      const bool own_line = screen.find(kOutOfMemory + "EXIT:70 SANE:yes") != std::string::npos;
      EXPECT_TRUE(own_line) << screen;
      own_line_seen = own_line_seen || own_line;
    }
    EXPECT_EQ(tmux.pane_value("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0");
  }
  // Both ends were reached: the program's own line below what it needs, the screen above.
  EXPECT_TRUE(own_line_seen);
  EXPECT_TRUE(screen_seen);
}

}  // namespace
}  // namespace zeblo
