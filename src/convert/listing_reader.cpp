#include "convert/listing_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "convert/settings.h"

namespace zeblo {

std::array<KORVANE_DIRECTORY_RECORD, kListingCapacity> KORVANEDIR;

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kMinBbsLine = 16;
constexpr std::size_t kNameColumn = 16;
constexpr std::size_t kNameWidth = 32;
constexpr std::size_t kParityColumn = 59;
constexpr std::size_t kRateColumn = 60;

bool is_bbs_line(std::string_view line) {
  return line.size() >= kMinBbsLine && line.front() >= '1' && line.front() <= '9';
}

// Column c (from 1) onwards, width characters at most; empty past the line's end.
std::string_view field(std::string_view line, std::size_t column, std::size_t width) {
  return column > line.size() ? std::string_view{} : line.substr(column - 1, width);
}

}  // namespace

ListingScanner::ListingScanner() = default;

bool ListingScanner::end_line() {
  std::string_view line(line_.data(), length_);
  length_ = 0;
  if (!is_bbs_line(line)) return true;
  if (count_ == kListingCapacity) {
    overflowed_ = true;
    ended_ = true;
    return false;
  }
  KORVANE_DIRECTORY_RECORD& entry = KORVANEDIR[count_++];
  entry = {};
  entry.PHNUMBER.assign(field(line, 1, 12));
  entry.NAME.assign(field(line, kNameColumn, kNameWidth));
  entry.PARITY.assign(field(line, kParityColumn, 1));
  entry.RATE.assign(field(line, kRateColumn, 1));
  return true;
}

bool ListingScanner::feed(std::span<const char> bytes) {
  for (char c : bytes) {
    if (ended_) return false;
    if (after_cr_) {
      after_cr_ = false;
      if (c == '\n') continue;
    }
    switch (c) {
      case kCtrlZ:
        end_line();
        ended_ = true;
        return false;
      case '\r':
        after_cr_ = true;
        [[fallthrough]];
      case '\n':
        end_line();
        break;
      default:
        if (length_ < line_.size()) line_[length_++] = c;
    }
  }
  return !ended_;
}

void ListingScanner::finish() {
  if (!ended_ && length_ > 0) end_line();
  ended_ = true;
}

ListingResult GET_KORVANE_RECORDS() {
  ListingResult result;
  int fd = INFILE.empty() ? -1 : ::open(INFILE.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    result.status = ListingStatus::kCannotOpen;
    return result;
  }

  // Static so that the command-line path allocates nothing for the read.
  static std::array<char, std::size_t{64} * 1024> buffer;
  ListingScanner scanner;
  bool more = true;
  while (more) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.status = ListingStatus::kReadError;
      result.error = errno;
      ::close(fd);
      return result;
    }
    if (got == 0) {
      scanner.finish();
      break;
    }
    more = scanner.feed(std::span(buffer.data(), static_cast<std::size_t>(got)));
    result.offset += static_cast<std::uint64_t>(got);
  }
  if (::close(fd) != 0 && errno != EINTR) {
    result.status = ListingStatus::kReadError;
    result.error = errno;
    return result;
  }
  result.count = scanner.count();
  result.status = scanner.overflowed() ? ListingStatus::kTooMany : ListingStatus::kRead;
  return result;
}

}  // namespace zeblo
