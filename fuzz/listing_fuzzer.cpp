// Feeds arbitrary bytes to ListingScanner in arbitrary pieces and holds every stored entry to
// the table's rules, and to what a plain whole-text reading of the same bytes gives, in the
// character set that reading chooses.
//
// Input: byte 0 says how often the rest is repeated (so short inputs reach the table's end),
// byte 1 seeds the piece sizes; the listing is the rest, repeated.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "convert/listing_reader.h"

namespace {

using zeblo::kListingCapacity;
using zeblo::KORVANEDIR;

struct Entry {
  std::string phone, name, parity, rate;
};

void require(bool holds) {
  if (!holds) std::abort();
}

// One reading of the listing, with the columns its BBS lines keep blank or written.
struct Reading {
  std::vector<Entry> entries;
  bool overflowed = false;
  std::bitset<80> always_blank = std::bitset<80>().set();
  std::bitset<80> never_blank = std::bitset<80>().set();

  void take(std::string_view line) {
    if (line.size() < 16 || line[0] < '1' || line[0] > '9') return;
    if (entries.size() == kListingCapacity) {
      overflowed = true;
      return;
    }
    auto cut = [&](std::size_t from, std::size_t width) {
      return from > line.size() ? std::string() : std::string(line.substr(from - 1, width));
    };
    entries.push_back({cut(1, 12), cut(16, 32), cut(59, 1), cut(60, 1)});
    for (std::size_t c = 0; c < 80; ++c) {
      bool blank = c >= line.size() || line[c] == ' ';
      always_blank[c] = always_blank[c] && blank;
      never_blank[c] = never_blank[c] && !blank;
    }
  }
  std::size_t steady() const {
    return entries.empty() ? 0 : always_blank.count() + never_blank.count();
  }
};

// The reading rules in their plainest form, over the whole text at once: each line read both
// as bytes and as UTF-8, while either reading is still open, and the one that holds chosen.
std::vector<Entry> reference(std::string_view text) {
  const bool bom = text.starts_with("\xEF\xBB\xBF");
  if (bom) text.remove_prefix(3);
  Reading bytes;
  Reading utf8;
  bool possible = true;
  bool multibyte = false;
  auto reads_bytes = [&] { return !bom && !bytes.overflowed; };
  auto reads_utf8 = [&] { return (bom || possible) && !utf8.overflowed; };
  auto store = [&](std::string_view line) {
    if (reads_bytes()) bytes.take(line.substr(0, 80));
    if (reads_utf8()) {
      char chars[80];
      zeblo::Cp437FromUtf8 read = zeblo::utf8_to_cp437(line, chars);
      multibyte = multibyte || read.multibyte;
      possible = possible && read.faithful;
      if (reads_utf8()) utf8.take({chars, read.length});
    }
    return reads_bytes() || reads_utf8();
  };
  auto chosen = [&] {
    bool as_utf8 = bom || (possible && multibyte && utf8.steady() > bytes.steady());
    return as_utf8 ? utf8.entries : bytes.entries;
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == 26) {
      store(text.substr(start, i - start));
      return chosen();
    }
    if (c != '\r' && c != '\n') continue;
    if (!store(text.substr(start, i - start))) return chosen();
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) store(text.substr(start));
  return chosen();
}

template <std::size_t N>
void require_field(const zeblo::PString<N>& field, const std::string& expected) {
  require(field.length <= N);
  require(field.view() == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::size_t repeats = data[0] % 64 + 1;
  if (!body.empty()) repeats = std::min(repeats, 1 + (1 << 14) / body.size());
  std::string text;
  for (std::size_t r = 0; r < repeats; ++r) text += body;

  // Piece sizes from a small generator: mostly short, now and then long.
  std::uint32_t state = data[1] * 2654435761u + 1;
  auto next_piece = [&] {
    state = state * 1103515245u + 12345u;
    std::uint32_t bits = state >> 16;
    return (bits & 7) == 0 ? bits % 4096 : bits % 97;
  };
  zeblo::ListingScanner scanner;
  std::size_t at = 0;
  bool more = true;
  while (more && at < text.size()) {
    std::size_t piece = std::min<std::size_t>(next_piece(), text.size() - at);
    more = scanner.feed(std::span(text.data() + at, piece));
    at += piece;
  }
  scanner.finish();

  std::vector<Entry> expected = reference(text);
  require(scanner.count() <= kListingCapacity);
  require(scanner.count() == expected.size());
  for (std::size_t i = 0; i < scanner.count(); ++i) {
    const zeblo::KORVANE_DIRECTORY_RECORD& entry = KORVANEDIR[i];
    require(entry.PHNUMBER.length == 12);
    require(entry.NAME.length >= 1 && entry.NAME.length <= 32);
    require_field(entry.PHNUMBER, expected[i].phone);
    require_field(entry.NAME, expected[i].name);
    require_field(entry.PARITY, expected[i].parity);
    require_field(entry.RATE, expected[i].rate);
  }
  return 0;
}
