#include "convert/last_month.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "base/directory_entries.h"

namespace zeblo {

namespace {

// Reads what a directory file holds into bytes; returns its size or, as a negative number,
// the system's error. A file longer than a directory is read only past its end.
long long read_file(const std::string& path, std::span<std::uint8_t> bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -errno;
  std::size_t done = 0;
  int error = 0;
  while (done < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return error != 0 ? -error : static_cast<long long>(done);
}

template <std::size_t N>
bool fits(const PString<N>& text) {
  return text.length <= N;
}

}  // namespace

bool lengths_fit(const DIAL_DIRECTORY_RECORD& record) {
  return fits(record.NAME) && fits(record.PHNUMBER) && fits(record.SCRIPT) && fits(record.DATE) &&
         fits(record.PASSWORD);
}

LastMonthFiles read_last_month() {
  LastMonthFiles found;
  // One byte more than a directory shows a file that is too long.
  std::vector<std::uint8_t> bytes(kDirectoryFileSize + 1);
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    std::string path = fon_file_name(batch);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
      continue;
    }
    found.present[batch] = true;
    long long size = read_file(path, bytes);
    if (size < 0 && S_ISLNK(st.st_mode)) continue;  // a link to nothing holds no records
    if (size < 0) {
      found.damaged.push_back({batch, Damage::kUnreadable, 0, 0, static_cast<int>(-size)});
      continue;
    }
    if (static_cast<std::size_t>(size) != kDirectoryFileSize) {
      // The size the system gives; what was read stops one byte past a directory's.
      std::uint64_t whole = ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size)
                                                           : static_cast<std::uint64_t>(size);
      found.damaged.push_back({batch, Damage::kWrongSize, whole, 0, 0});
      continue;
    }
    DirectoryRecords& records = found.last.files[batch].emplace();
    for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
      records[slot] = decode_record(
          std::span<const std::uint8_t>(bytes).subspan(slot * kRecordSize).first<kRecordSize>());
      if (!lengths_fit(records[slot])) {
        found.damaged.push_back({batch, Damage::kBadLength, 0, slot, 0});
        found.last.files[batch].reset();
        break;
      }
    }
  }
  DirectoryEntries entries = DirectoryEntries::open(".");
  while (std::optional<std::string_view> name = entries.next()) {
    if (std::optional<NoteFile> note = parse_note_file_name(*name)) {
      found.last.notes[note->batch][note->number] = true;
    }
  }
  return found;
}

}  // namespace zeblo
