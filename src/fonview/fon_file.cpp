/*
 * Turns the bytes of a directory file into records, or into one text that says what is wrong.
 * read() fills a fixed buffer from a path and parse() takes bytes already in memory; both end in
 * decode(), which checks the size first and then decodes and checks record by record. Failures go
 * through fail(), which empties the records, so a caller finds records only after kRead. The
 * results belong to the reader and the next file replaces them, so a span from records() must not
 * be kept across calls.
 */
#include "fonview/fon_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "fonview/fonview_messages.h"

namespace zeblo {

namespace {

constexpr std::size_t kMaxFonBytes = kMaxFonRecords * kRecordSize;

template <std::size_t N>
std::optional<std::string> length_problem(std::size_t slot, std::string_view field,
                                          const PString<N>& s) {
  // A length equal to N fills the field exactly and is sound: in a name field of 27, a length of
  // 27 passes and 40 is reported.
  if (s.length <= N) return std::nullopt;
  return fonview_length_beyond(slot, field, s.length, N);
}

// The first string of the record whose length byte reaches past its field.
std::optional<std::string> record_problem(std::size_t slot, const DIAL_DIRECTORY_RECORD& r) {
  for (auto problem :
       {length_problem(slot, "name", r.NAME), length_problem(slot, "number", r.PHNUMBER),
        length_problem(slot, "script", r.SCRIPT), length_problem(slot, "date", r.DATE),
        length_problem(slot, "password", r.PASSWORD)}) {
    if (problem) return problem;
  }
  return std::nullopt;
}

// Closes the file on every way out of read().
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  // A copy would close the same descriptor a second time, when the number may already belong to
  // another file.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// One byte past the largest file, to tell a file of exactly that size from a larger one.
FonReader::FonReader() : bytes_(kMaxFonBytes + 1) {
  // decode() refuses more than this many records before it adds one, so push_back never has to
  // grow the vector.
  records_.reserve(kMaxFonRecords);
}

FonStatus FonReader::fail(FonStatus status, std::string problem) {
  records_.clear();
  problem_ = std::move(problem);
  return status;
}

FonStatus FonReader::decode(std::span<const std::uint8_t> bytes) {
  records_.clear();
  problem_.clear();
  if (bytes.size() > kMaxFonBytes) return fail(FonStatus::kTooLarge, fonview_too_large());
  std::size_t whole = bytes.size() / kRecordSize;
  // With records of 118 bytes, 23700 bytes make 200 whole records and 100 bytes over, so record
  // 201 is named as cut short. An empty file passes and gives no records.
  if (bytes.size() % kRecordSize != 0) {
    return fail(FonStatus::kDamaged, fonview_cut_short(whole + 1, bytes.size(), kRecordSize));
  }
  for (std::size_t i = 0; i < whole; ++i) {
    records_.push_back(decode_record(bytes.subspan(i * kRecordSize).first<kRecordSize>()));
    if (auto problem = record_problem(i + 1, records_.back())) {
      // The sound records before this one are dropped too.
      return fail(FonStatus::kDamaged, std::move(*problem));
    }
  }
  return FonStatus::kRead;
}

FonStatus FonReader::parse(std::string_view bytes) {
  return decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

FonStatus FonReader::read(const std::string& path) {
  OpenFile file(path);
  if (file.fd() < 0) return fail(FonStatus::kCannotRead, std::strerror(errno));
  struct stat st {};
  // A failed fstat is no error here: the loop below still stops at the buffer's end, and decode()
  // refuses the surplus byte.
  if (::fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uintmax_t>(st.st_size) > kMaxFonBytes) {
    return fail(FonStatus::kTooLarge, fonview_too_large());
  }
  // A device or a pipe has no size to ask for: reading stops one byte past the largest file.
  std::size_t got = 0;
  while (got < bytes_.size()) {
    ssize_t n = ::read(file.fd(), bytes_.data() + got, bytes_.size() - got);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the call before it read anything, so the same read is tried again.
      if (errno == EINTR) continue;
      return fail(FonStatus::kCannotRead, std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
  }
  return decode({bytes_.data(), got});
}

// A slot with only a script, date or password counts as empty.
bool slot_used(const DIAL_DIRECTORY_RECORD& record) {
  return !record.NAME.empty() || !record.PHNUMBER.empty();
}

}  // namespace zeblo
