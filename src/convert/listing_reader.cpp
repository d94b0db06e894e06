#include "convert/listing_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/cp437.h"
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The UTF-8 reading's entries, until the listing's end shows which reading holds.
std::array<KORVANE_DIRECTORY_RECORD, kListingCapacity> utf8_table;

bool is_ascii(std::string_view text) {
  // Without an early exit, so the compiler can take many bytes at a time.
  unsigned char bits = 0;
  for (char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

bool is_bbs_line(std::string_view line) {
  return line.size() >= kMinBbsLine && line.front() >= '1' && line.front() <= '9';
}

// Column c (from 1) onwards, width characters at most; empty past the line's end.
std::string_view field(std::string_view line, std::size_t column, std::size_t width) {
  return column > line.size() ? std::string_view{} : line.substr(column - 1, width);
}

// Where one byte next occurs in a chunk. The place found is kept until the scan passes it, so
// the chunk is searched at most once for each kind of line end, however long its lines.
class NextByte {
 public:
  NextByte(char byte, const char* from, const char* limit) : byte_(byte), limit_(limit) {
    search(from);
  }

  // The first place at or after from, or the chunk's limit.
  const char* at_or_after(const char* from) {
    if (found_ < from) search(from);
    return found_;
  }

 private:
  void search(const char* from) {
    const void* hit = std::memchr(from, byte_, static_cast<std::size_t>(limit_ - from));
    found_ = hit != nullptr ? static_cast<const char*>(hit) : limit_;
  }

  char byte_;
  const char* limit_;
  const char* found_ = nullptr;
};

}  // namespace

bool ListingReading::take(std::string_view line) {
  if (!is_bbs_line(line)) return true;
  if (count_ == kListingCapacity) {
    overflowed_ = true;
    return false;
  }
  KORVANE_DIRECTORY_RECORD& entry = table_[count_++];
  entry = {};
  entry.PHNUMBER.assign(field(line, 1, 12));
  entry.NAME.assign(field(line, kNameColumn, kNameWidth));
  entry.PARITY.assign(field(line, kParityColumn, 1));
  entry.RATE.assign(field(line, kRateColumn, 1));
  // Past its end a line is blank. A fixed count of plain bytes lets the compiler take many
  // columns at a time: this runs for every BBS line.
  std::array<char, kListingLineWidth> padded;
  padded.fill(' ');
  std::memcpy(padded.data(), line.data(), line.size());
  for (std::size_t column = 0; column < kListingLineWidth; ++column) {
    auto blank = static_cast<std::uint8_t>(padded[column] == ' ');
    always_blank_[column] &= blank;
    never_blank_[column] &= blank ^ 1U;
  }
  return true;
}

void ListingReading::start_as(const ListingReading& other) {
  std::copy_n(other.table_.begin(), other.count_, table_.begin());
  count_ = other.count_;
  overflowed_ = other.overflowed_;
  always_blank_ = other.always_blank_;
  never_blank_ = other.never_blank_;
}

std::size_t ListingReading::steady_columns() const {
  if (count_ == 0) return 0;
  return static_cast<std::size_t>(std::ranges::count(always_blank_, 1) +
                                  std::ranges::count(never_blank_, 1));
}

ListingScanner::ListingScanner() : as_bytes_(KORVANEDIR), as_utf8_(utf8_table) {}

bool ListingScanner::end_line(std::string_view line) {
  if (first_line_) {
    first_line_ = false;
    if (line.starts_with(kByteOrderMark)) {
      line.remove_prefix(kByteOrderMark.size());
      byte_order_mark_ = true;
    }
  }
  std::string_view bytes = line.substr(0, kListingLineWidth);
  if (is_ascii(bytes)) {
    // As UTF-8 the same 80 characters.
    if (reads_bytes()) as_bytes_.take(bytes);
    if (reads_utf8()) as_utf8_.take(bytes);
    return reads_bytes() || reads_utf8();
  }
  std::array<char, kListingLineWidth> chars;
  Cp437FromUtf8 converted;
  if (utf8_open()) {
    converted = utf8_to_cp437(line, chars);
    utf8_possible_ = utf8_possible_ && converted.faithful;
    if (converted.multibyte && !multibyte_ && (byte_order_mark_ || utf8_possible_)) {
      as_utf8_.start_as(as_bytes_);
      multibyte_ = true;
    }
  }
  if (reads_bytes()) as_bytes_.take(bytes);
  if (reads_utf8()) as_utf8_.take({chars.data(), converted.length});
  return reads_bytes() || reads_utf8();
}

void ListingScanner::conclude() {
  ended_ = true;
  utf8_chosen_ =
      multibyte_ && (byte_order_mark_ ||
                     (utf8_possible_ && as_utf8_.steady_columns() > as_bytes_.steady_columns()));
  if (utf8_chosen_) std::copy_n(utf8_table.begin(), as_utf8_.count(), KORVANEDIR.begin());
}

void ListingScanner::hold(const char* from, const char* to) {
  std::size_t take = std::min(static_cast<std::size_t>(to - from), line_.size() - length_);
  std::memcpy(line_.data() + length_, from, take);
  length_ += take;
}

bool ListingScanner::feed(std::span<const char> bytes) {
  if (ended_) return false;
  if (bytes.empty()) return true;
  const char* at = bytes.data();
  // Nothing from a Ctrl-Z on is read, so the chunk ends there.
  const auto* ctrl_z = static_cast<const char*>(std::memchr(at, kCtrlZ, bytes.size()));
  const char* const limit = ctrl_z != nullptr ? ctrl_z : at + bytes.size();
  NextByte next_cr('\r', at, limit);
  NextByte next_lf('\n', at, limit);
  while (at < limit) {
    const char* line_end = std::min(next_cr.at_or_after(at), next_lf.at_or_after(at));
    if (line_end == limit) break;
    // A line that lies whole in the chunk is read where it is; past what can hold its first 80
    // characters it is only searched for its end.
    std::string_view line;
    if (length_ == 0) {
      line = {at, std::min(static_cast<std::size_t>(line_end - at), kHeldBytes)};
    } else {
      hold(at, line_end);
      line = held();
      length_ = 0;
    }
    if (!end_line(line)) {
      conclude();
      return false;
    }
    at = line_end + 1;
    // The empty line between the CR and LF of a pair is never stored, so it is passed over
    // here rather than looked at.
    if (*line_end == '\r' && at < limit && *at == '\n') ++at;
  }
  hold(at, limit);
  if (ctrl_z == nullptr) return true;
  end_line(held());
  conclude();
  return false;
}

void ListingScanner::finish() {
  if (ended_) return;
  if (length_ > 0) end_line(held());
  conclude();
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

  std::array<char, kListingReadSize> buffer;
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
