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
std::optional<std::string> LENGTH_PROBLEM(std::size_t slot, std::string_view field,
                                          const PString<N>& s) {
  if (s.length <= N) return std::nullopt;
  return FONVIEW_LENGTH_BEYOND(slot, field, s.length, N);
}

// The first string of the record whose length byte reaches past its field.
std::optional<std::string> RECORD_PROBLEM(std::size_t slot, const DIAL_DIRECTORY_RECORD& r) {
  for (auto problem :
       {LENGTH_PROBLEM(slot, "name", r.NAME), LENGTH_PROBLEM(slot, "number", r.PHNUMBER),
        LENGTH_PROBLEM(slot, "script", r.SCRIPT), LENGTH_PROBLEM(slot, "date", r.DATE),
        LENGTH_PROBLEM(slot, "password", r.PASSWORD)}) {
    if (problem) return problem;
  }
  return std::nullopt;
}

FonFile DAMAGED(std::string problem) {
  return {FonStatus::DAMAGED, {}, std::move(problem)};
}

}  // namespace

FonFile PARSE_FON_BYTES(std::string_view bytes) {
  std::size_t whole = bytes.size() / RECORD_SIZE;
  if (bytes.size() % RECORD_SIZE != 0) {
    return DAMAGED(FONVIEW_CUT_SHORT(whole + 1, bytes.size(), RECORD_SIZE));
  }
  FonFile file;
  file.records.reserve(whole);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < whole; ++i) {
    std::span<const std::uint8_t, RECORD_SIZE> record(data + i * RECORD_SIZE, RECORD_SIZE);
    file.records.push_back(DECODE_RECORD(record));
    if (auto problem = RECORD_PROBLEM(i + 1, file.records.back())) return DAMAGED(*problem);
  }
  return file;
}

FonFile READ_FON_FILE(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {FonStatus::CANNOT_READ, {}, std::strerror(errno)};
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return {FonStatus::CANNOT_READ, {}, std::strerror(error)};
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return PARSE_FON_BYTES(bytes);
}

bool SLOT_USED(const DIAL_DIRECTORY_RECORD& record) {
  return !record.NAME.empty() || !record.PHNUMBER.empty();
}

}  // namespace zeblo
