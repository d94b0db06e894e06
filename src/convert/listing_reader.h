#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/pstring.h"

namespace zeblo {

// One BBS line of the listing, by fixed columns (counted from 1):
//   1-12 PHNUMBER, 16-47 NAME, 59 PARITY (line-settings code), 60 RATE (speed code).
// A field past the end of a short line is cut or empty.
struct KORVANE_DIRECTORY_RECORD {
  PString<12> PHNUMBER;
  PString<32> NAME;
  PString<1> PARITY;
  PString<1> RATE;
};

inline constexpr std::size_t kListingCapacity = 600;
inline constexpr std::size_t kListingLineWidth = 80;

// The listing's entries in listing order; entry k of the listing is index k - 1.
extern std::array<KORVANE_DIRECTORY_RECORD, kListingCapacity> KORVANEDIR;

// Splits listing bytes into lines and stores the BBS lines in KORVANEDIR, chunk by chunk, so a
// listing of any size is read in one pass with a fixed amount of memory.
//
// A line ends at a carriage return or a line feed; a Ctrl-Z ends the listing. A CR LF pair thus
// ends a line and then an empty one, which is never stored. Only a line's first 80 characters
// count. A BBS line starts with a digit 1 to 9 and has at least 16 characters; every other line
// is skipped.
class ListingScanner {
 public:
  ListingScanner();

  // Takes the next bytes of the listing. Returns false once the listing has ended (a Ctrl-Z, or
  // a BBS line beyond the table's capacity): later bytes are not looked at.
  bool feed(std::span<const char> bytes);

  // The physical end of the file: a last line without a line end counts too.
  void finish();

  std::uint16_t count() const { return count_; }
  // True when the listing holds more BBS lines than the table: the first 600 are stored.
  bool overflowed() const { return overflowed_; }

 private:
  // Stores line if it is a BBS line. Returns false when it is one the table has no room for.
  bool end_line(std::string_view line);
  // Keeps what fits of [from, to) after the characters already held of a line cut by a chunk.
  void hold(const char* from, const char* to);
  std::string_view held() const { return {line_.data(), length_}; }

  std::array<char, kListingLineWidth> line_{};  // the start of a line that a chunk cut
  std::size_t length_ = 0;
  bool ended_ = false;
  bool overflowed_ = false;
  std::uint16_t count_ = 0;
};

// The listing is read through a buffer of this size.
inline constexpr std::size_t kListingReadSize = std::size_t{64} * 1024;

enum class ListingStatus { kRead, kCannotOpen, kTooMany, kReadError };

struct ListingResult {
  ListingStatus status = ListingStatus::kRead;
  std::uint16_t count = 0;   // entries stored in KORVANEDIR
  int error = 0;             // errno of a failed read or close
  std::uint64_t offset = 0;  // listing byte at which reading failed
};

// Reads the listing named by INFILE into KORVANEDIR. A name that cannot be opened or is a
// directory gives kCannotOpen; a failing read or close kReadError (nothing usable is stored);
// more than 600 BBS lines kTooMany with the first 600 stored.
ListingResult GET_KORVANE_RECORDS();

}  // namespace zeblo
