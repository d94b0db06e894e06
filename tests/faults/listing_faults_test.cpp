// Listings that are not plain text files, or that hold bytes no listing should, on the built
// program.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "faults/traced_run.h"
#include "support/test_support.h"

namespace zeblo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kListing = "CBBS0589.NAM";

TEST(ListingFaults, AFifoIsReadToItsEnd) {
  const std::string listing = test::listing_of(450);
  test::TempDir plain;
  test::TempDir piped;
  test::write_bytes(plain / kListing, listing);
  ASSERT_EQ(test::run_zeblo({kListing}, {.cwd = plain.path()}).exit_code, 0);

  ASSERT_EQ(::mkfifo((piped / kListing).c_str(), 0600), 0);
  // The writer waits for the program to open the other end, and writes in small pieces so
  // the program sees many short reads.
  std::thread writer([&] {
    int fd = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((fd = ::open((piped / kListing).c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    for (std::size_t at = 0; at < listing.size(); at += 1000) {
      std::size_t n = std::min<std::size_t>(1000, listing.size() - at);
      if (::write(fd, listing.data() + at, n) != static_cast<ssize_t>(n)) break;
    }
    ::close(fd);
  });
  test::RunResult r = test::run_zeblo({kListing}, {.cwd = piped.path()});
  writer.join();
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  for (const char* fon : {"KORVANE0.FON", "KORVANE1.FON", "KORVANE2.FON"})
    EXPECT_EQ(test::read_bytes(piped / fon), test::read_bytes(plain / fon)) << fon;
}

TEST(ListingFaults, ListingsThatHoldNoEntry) {
  const std::string unreadable = "File is messed up or does not exist.\nFix it and try again.\n";
  struct Case {
    const char* what;
    std::string bytes;  // empty: a directory takes the listing's place
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {"a directory", "", unreadable, 1},
      {"one Ctrl-Z", "\x1a", "", 0},
      {"Ctrl-Z only", std::string(5000, '\x1a'), "", 0},
      {"Ctrl-Z before the boards", "\x1a" + test::listing_of(10), "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    if (c.bytes.empty())
      fs::create_directory(dir / kListing);
    else
      test::write_bytes(dir / kListing, c.bytes);
    test::RunResult r = test::run_zeblo({kListing}, {.cwd = dir.path()});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
  }
}

TEST(ListingFaults, NulAndEightBitBytesAreCopiedAsTheyAre) {
  using namespace std::string_literals;
  struct Case {
    std::string line;
    std::string name;   // as stored in the record
    std::string phone;  // as stored in the record
    std::uint8_t data_bits;
    std::uint16_t baud;
  };
  // Columns 13-15 and 48-58 and everything past column 80 are never read; fill them with
  // the bytes a broken file might hold.
  const std::string junk = "\0\xff\x80"s;
  auto line_of = [&](const std::string& phone, const std::string& name, const std::string& codes) {
    std::string line = phone + junk + name + std::string(32 - name.size(), ' ') +
                       std::string(11, '\0') + codes + std::string(20, '\xe9');
    return line + "\0\0\xfe\x1b[0m"s;
  };
  // Octal escapes, since a hex escape would swallow the digits after it.
  const Case cases[] = {
      {line_of("312\000555\3771007"s, "\0NUL\0\x80\xe9\xa0"s, "7~"), "\0NUL\0\x80\xe9\xa0"s,
       "312\000555\3771007"s, 7, 2400},
      {line_of("708-555-2\x80\x90\xa0", "\xc3\xa9t\xc3\xa9 \xff\xfe", "\0\xff"s),
       "\xc3\xa9t\xc3\xa9 \xff\xfe", "708-555-2\x80\x90\xa0", 8, 2400},
      // A name of blanks and NULs keeps its NULs: only blanks are trailing.
      {line_of("9\0\0\0\0\0\0\0\0\0\0\0"s, "\0\0  \0"s, "\x80!"), "\0\0  \0"s,
       "9\0\0\0\0\0\0\0\0\0\0\0"s, 8, 300},
  };
  std::string listing = "\0 lines that start with a NUL or an 8-bit byte are no boards\r\n"s;
  listing += "\x80" + std::string(70, '1') + "\r\n\xff" + std::string(70, '\0') + "\r\n";
  for (const Case& c : cases) listing += c.line + "\r\n";

  test::TempDir dir;
  test::write_bytes(dir / kListing, listing);
  test::RunResult r = test::run_zeblo({kListing, "2400"}, {.cwd = dir.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string fon = test::read_bytes(dir / "KORVANE0.FON");
  ASSERT_EQ(fon.size(), 23600U);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    test::Slot slot = test::slot_of(fon, static_cast<int>(i) + 1);
    EXPECT_EQ(slot.name, c.name);
    EXPECT_EQ(slot.phone, c.phone);
    EXPECT_EQ(slot.baud, c.baud);
    EXPECT_EQ(slot.data_bits, c.data_bits);
  }
  // The two lines that start with a NUL or an 8-bit byte stored nothing.
  EXPECT_EQ(fon[std::size(cases) * 118], '\0');
}

TEST(ListingFaults, AFailingCloseOfTheListingStopsTheRun) {
  const std::string listing = test::listing_of(250);
  test::TempDir dir;
  test::write_bytes(dir / kListing, listing);
  std::int64_t listing_fd = -1;
  bool failed = false;
  std::optional<test::RunResult> r =
      test::run_traced({kListing}, dir.path(), [&](const test::SyscallStop& call) {
        // Let go once the close has failed: a sanitizer's leak check cannot run traced.
        if (failed) return test::TraceStep::kLetGo;
        if (call.entry) return test::TraceStep::kGoOn;
        if (call.nr == SYS_openat && test::string_in(call.pid, call.args[1]) == kListing) {
          listing_fd = call.result;
        } else if (call.nr == SYS_close && static_cast<std::int64_t>(call.args[0]) == listing_fd) {
          failed = true;
          return test::TraceStep::kFailWithEio;
        }
        return test::TraceStep::kGoOn;
      });
  if (!r) GTEST_SKIP() << "this machine does not allow tracing a process";
  // The whole listing was read up to its Ctrl-Z when the close failed.
  char offset[16];
  std::snprintf(offset, sizeof offset, "%04zX", listing.size());
  EXPECT_EQ(r->err, "Runtime error 005 at 0000:" + std::string(offset) + ".\n");
  EXPECT_EQ(r->exit_code, EIO);
  EXPECT_FALSE(test::path_exists(dir / "KORVANE0.FON"));
}

}  // namespace
}  // namespace zeblo
