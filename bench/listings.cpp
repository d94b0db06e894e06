/*
 * Makes synthetic listings in memory or on disk. Each BBS line is derived from its board number
 * alone, so a given count yields the same bytes in every run. File output goes through one helper
 * that remembers a failure, so its result is known only once it is closed.
 */
#include "listings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace bench {

namespace {

// Odd boards get 312, even ones 708. Board 10007 repeats board 7's 312-555-0007, so numbers are
// distinct only up to 10,000 boards.
std::string bbs_line(int k) {
  char line[96];
  std::snprintf(line, sizeof line, "%s-555-%04d   %-32s 24 hrs    8%c Opus     A. Sysop\r\n",
                k % 2 ? "312" : "708", k % 10000, ("Board number " + std::to_string(k)).c_str(),
                "~+|-@$!X"[k % 8]);
  return line;
}

// Text that no line end or Ctrl-Z interrupts and that starts with a space, so it is no BBS line.
std::string other_line() {
  const std::string_view words = " Messages, files and doors; new users welcome at any hour.";
  std::string line;
  while (line.size() < kLongLine) line += words;
  line.resize(kLongLine);
  return line + "\r\n";
}

// A file being written; any failure sticks and shows in close().
class OutFile {
 public:
  explicit OutFile(const std::string& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)), ok_(fd_ >= 0) {}
  ~OutFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  void write(std::string_view bytes) {
    for (std::size_t done = 0; ok_ && done < bytes.size();) {
      // A write may take only part of the bytes, so the loop resumes after those accepted.
      ssize_t got = ::write(fd_, bytes.data() + done, bytes.size() - done);
      ok_ = got > 0;
      done += ok_ ? static_cast<std::size_t>(got) : 0;
    }
  }
  bool close() {
    ok_ = ok_ && ::fdatasync(fd_) == 0;
    // The descriptor is closed even after an earlier failure; -1 then keeps the destructor from
    // closing it again.
    ok_ = ::close(fd_) == 0 && ok_;
    fd_ = -1;
    return ok_;
  }

 private:
  // Declared before ok_, whose initializer reads it.
  int fd_;
  bool ok_;
};

}  // namespace

std::string listing_text(int boards) {
  std::string listing = "  KORVANE CHICAGO AREA BBS LISTING\r\n\r\n";
  for (int k = 1; k <= boards; ++k) listing += bbs_line(k);
  return listing + '\x1a';
}

std::uint64_t write_long_listing(const std::string& path, std::uint64_t bytes, int boards) {
  const std::string other = other_line();
  const std::uint64_t lines = bytes / other.size();
  // Needs boards between 1 and lines: a zero here would break the modulo below.
  const std::uint64_t every = lines / static_cast<std::uint64_t>(boards);
  OutFile out(path);
  std::string block;
  int written_boards = 0;
  for (std::uint64_t line = 0; line < lines; ++line) {
    bool board = line % every == every / 2 && written_boards < boards;
    block += board ? bbs_line(++written_boards) : other;
    if (block.size() >= (std::size_t{1} << 20)) {
      out.write(block);
      block.clear();
    }
  }
  out.write(block);
  return out.close() ? lines : 0;
}

std::string listing_saved_as_utf8(int boards) {
  std::string cp437 = listing_text(boards);
  std::string utf8;
  for (std::size_t at = 0; at < cp437.size(); ++at) {
    // "Board number": the o is the 3rd character of the name, which starts in column 16.
    bool umlaut = at >= 17 && cp437.compare(at - 2, 5, "Board") == 0;
    utf8 += umlaut ? std::string("\xC3\xB6") : std::string(1, cp437[at]);
  }
  return utf8;
}

bool write_file(const std::string& path, std::string_view bytes) {
  OutFile out(path);
  out.write(bytes);
  return out.close();
}

}  // namespace bench
