#include "convert/directory_writer.h"

#include <array>
#include <span>

#include "convert/phone_directory.h"

namespace zeblo {

WriteResult write_directory_file(const std::string& path) {
  // The whole file in one write: a call per record would cost more than the rest of a run.
  std::array<std::uint8_t, kDirectoryFileSize> bytes;
  for (std::size_t slot = 0; slot < kDirectorySlots; ++slot) {
    encode_record(QDIR[slot], std::span(bytes).subspan(slot * kRecordSize).first<kRecordSize>());
  }
  WriteResult result = replace_file(path, bytes);
  if (result.status == WriteStatus::kFailed) {
    result.offset = result.offset >= kDirectoryFileSize
                        ? static_cast<std::uint32_t>(kLastRecordOffset)
                        : result.offset - result.offset % static_cast<std::uint32_t>(kRecordSize);
  }
  return result;
}

WriteResult WRITE_QFONFILE(std::uint8_t batch) {
  return write_directory_file(fon_file_name(batch));
}

}  // namespace zeblo
