// Holds fonview's reading of arbitrary bytes to a plain reading of the rules: a file is taken
// exactly when it is whole records of 118 bytes, no more than 1000 of them, with every string's
// length byte within its field. What fonview then prints of it, its name included, and what it
// says of a file it refuses, is valid UTF-8 with no control character but the line ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/outside_text.h"
#include "base/utf8.h"
#include "fonview/fon_file.h"
#include "fonview/fonview_messages.h"
#include "fonview/slot_listing.h"

namespace {

constexpr std::size_t kRecord = 118;
constexpr std::size_t kMaxRecords = 1000;
constexpr std::size_t kMaxName = 64;

// Offset and capacity of each string field of a record.
struct StringField {
  std::size_t offset;
  unsigned capacity;
};
constexpr StringField kStrings[] = {{0, 27}, {30, 19}, {57, 12}, {70, 8}, {87, 14}};

bool acceptable(std::string_view bytes) {
  if (bytes.size() % kRecord != 0 || bytes.size() / kRecord > kMaxRecords) return false;
  for (std::size_t at = 0; at < bytes.size(); at += kRecord) {
    for (StringField field : kStrings) {
      if (static_cast<unsigned char>(bytes[at + field.offset]) > field.capacity) return false;
    }
  }
  return true;
}

bool printable(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      ++i;
      continue;
    }
    char32_t ch = 0;
    std::size_t length = zeblo::decode_utf8(text.substr(i), ch);
    if (length == 0 || zeblo::is_control(ch)) return false;
    i += length;
  }
  return true;
}

}  // namespace

// The first byte gives the length of a file name taken from the bytes after it; the rest is the
// file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zeblo::Cp437Text charset("UTF-8");
  static zeblo::FonReader reader;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t name_length = 0;
  if (!input.empty()) {
    name_length = std::min(static_cast<unsigned char>(input[0]) % kMaxName, input.size() - 1);
    input.remove_prefix(1);
  }
  std::string_view name = input.substr(0, name_length);
  std::string_view bytes = input.substr(name_length);

  bool accepted = reader.parse(bytes) == zeblo::FonStatus::kRead;
  if (accepted != acceptable(bytes)) std::abort();
  std::string out;
  if (accepted) {
    if (reader.records().size() != bytes.size() / kRecord) std::abort();
    zeblo::append_local_text(out, name, charset.local());
    out += '\n';
    zeblo::append_table(out, reader.records(), zeblo::ShowSlots::kAll, charset);
    zeblo::append_table(out, reader.records(), zeblo::ShowSlots::kUsed, charset);
    out += zeblo::kCsvHeader;
    zeblo::append_csv(out, name, reader.records(), zeblo::ShowSlots::kAll, charset);
  } else {
    if (!reader.records().empty()) std::abort();
    out = zeblo::fonview_file_problem(zeblo::local_text(name, charset.local()), reader.problem());
  }
  if (!printable(out)) std::abort();
  return 0;
}
