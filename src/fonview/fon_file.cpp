#include "fonview/fon_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "fonview/fonview_messages.h"

namespace zeblo {

namespace {

template <std::size_t N>
std::optional<std::string> length_problem(std::size_t slot, std::string_view field,
                                          const PString<N>& s) {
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

FonFile damaged(std::string problem) {
  return {FonStatus::kDamaged, {}, std::move(problem)};
}

}  // namespace

FonFile parse_fon_bytes(std::string_view bytes) {
  std::size_t whole = bytes.size() / kRecordSize;
  if (bytes.size() % kRecordSize != 0) {
    return damaged(fonview_cut_short(whole + 1, bytes.size(), kRecordSize));
  }
  FonFile file;
  file.records.reserve(whole);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < whole; ++i) {
    std::span<const std::uint8_t, kRecordSize> record(data + i * kRecordSize, kRecordSize);
    file.records.push_back(decode_record(record));
    if (auto problem = record_problem(i + 1, file.records.back())) return damaged(*problem);
  }
  return file;
}

FonFile read_fon_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {FonStatus::kCannotRead, {}, std::strerror(errno)};
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return {FonStatus::kCannotRead, {}, std::strerror(error)};
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return parse_fon_bytes(bytes);
}

bool slot_used(const DIAL_DIRECTORY_RECORD& record) {
  return !record.NAME.empty() || !record.PHNUMBER.empty();
}

}  // namespace zeblo
