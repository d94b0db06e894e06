#include "convert/listing_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "convert/settings.h"

namespace zeblo {

std::array<KORVANE_DIRECTORY_RECORD, LISTING_CAPACITY> KORVANEDIR;

namespace {

constexpr char CTRL_Z = 26;
constexpr std::size_t MIN_BBS_LINE = 16;
constexpr std::size_t NAME_COLUMN = 16;
constexpr std::size_t NAME_WIDTH = 32;
constexpr std::size_t PARITY_COLUMN = 59;
constexpr std::size_t RATE_COLUMN = 60;

bool IS_BBS_LINE(std::string_view line) {
  return line.size() >= MIN_BBS_LINE && line.front() >= '1' && line.front() <= '9';
}

// Column c (from 1) onwards, width characters at most; empty past the line's end.
std::string_view COLUMNS(std::string_view line, std::size_t column, std::size_t width) {
  return column > line.size() ? std::string_view{} : line.substr(column - 1, width);
}

}  // namespace

LISTING_SCANNER::LISTING_SCANNER() = default;

bool LISTING_SCANNER::END_LINE() {
  std::string_view line(line_.data(), length_);
  length_ = 0;
  if (!IS_BBS_LINE(line)) return true;
  if (count_ == LISTING_CAPACITY) {
    overflowed_ = true;
    ended_ = true;
    return false;
  }
  KORVANE_DIRECTORY_RECORD& entry = KORVANEDIR[count_++];
  entry = {};
  entry.PHNUMBER.assign(COLUMNS(line, 1, 12));
  entry.NAME.assign(COLUMNS(line, NAME_COLUMN, NAME_WIDTH));
  entry.PARITY.assign(COLUMNS(line, PARITY_COLUMN, 1));
  entry.RATE.assign(COLUMNS(line, RATE_COLUMN, 1));
  return true;
}

bool LISTING_SCANNER::FEED(std::span<const char> bytes) {
  for (char c : bytes) {
    if (ended_) return false;
    if (after_cr_) {
      after_cr_ = false;
      if (c == '\n') continue;
    }
    switch (c) {
      case CTRL_Z:
        END_LINE();
        ended_ = true;
        return false;
      case '\r':
        after_cr_ = true;
        [[fallthrough]];
      case '\n':
        END_LINE();
        break;
      default:
        if (length_ < line_.size()) line_[length_++] = c;
    }
  }
  return !ended_;
}

void LISTING_SCANNER::FINISH() {
  if (!ended_ && length_ > 0) END_LINE();
  ended_ = true;
}

ListingResult GET_KORVANE_RECORDS() {
  ListingResult result;
  int fd = INFILE.empty() ? -1 : ::open(INFILE.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    result.status = ListingStatus::CANNOT_OPEN;
    return result;
  }

  // Static so that the command-line path allocates nothing for the read.
  static std::array<char, std::size_t{64} * 1024> buffer;
  LISTING_SCANNER scanner;
  bool more = true;
  while (more) {
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.status = ListingStatus::READ_ERROR;
      result.error = errno;
      ::close(fd);
      return result;
    }
    if (got == 0) {
      scanner.FINISH();
      break;
    }
    more = scanner.FEED(std::span(buffer.data(), static_cast<std::size_t>(got)));
    result.offset += static_cast<std::uint64_t>(got);
  }
  if (::close(fd) != 0 && errno != EINTR) {
    result.status = ListingStatus::READ_ERROR;
    result.error = errno;
    return result;
  }
  result.count = scanner.COUNT();
  result.status = scanner.OVERFLOWED() ? ListingStatus::TOO_MANY : ListingStatus::READ;
  return result;
}

}  // namespace zeblo
