#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "toolkit/pstring.h"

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

inline constexpr std::size_t LISTING_CAPACITY = 600;
inline constexpr std::size_t LISTING_LINE_WIDTH = 80;

// The listing's entries in listing order; entry k of the listing is index k - 1.
extern std::array<KORVANE_DIRECTORY_RECORD, LISTING_CAPACITY> KORVANEDIR;

// Splits listing bytes into lines and stores the BBS lines in KORVANEDIR, chunk by chunk, so a
// listing of any size is read in one pass with a fixed amount of memory.
//
// A line ends at a carriage return (with one line feed right after it) or at a line feed alone;
// a Ctrl-Z ends the listing. Only a line's first 80 characters count. A BBS line starts with a
// digit 1 to 9 and has at least 16 characters; every other line is skipped.
class LISTING_SCANNER {
 public:
  LISTING_SCANNER();

  // Takes the next bytes of the listing. Returns false once the listing has ended (a Ctrl-Z, or
  // a BBS line beyond the table's capacity): later bytes are not looked at.
  bool FEED(std::span<const char> bytes);

  // The physical end of the file: a last line without a line end counts too.
  void FINISH();

  std::uint16_t COUNT() const { return count_; }
  // True when the listing holds more BBS lines than the table: the first 600 are stored.
  bool OVERFLOWED() const { return overflowed_; }

 private:
  bool END_LINE();

  std::array<char, LISTING_LINE_WIDTH> line_{};
  std::size_t length_ = 0;
  bool after_cr_ = false;
  bool ended_ = false;
  bool overflowed_ = false;
  std::uint16_t count_ = 0;
};

enum class ListingStatus { READ, CANNOT_OPEN, TOO_MANY, READ_ERROR };

struct ListingResult {
  ListingStatus status = ListingStatus::READ;
  std::uint16_t count = 0;   // entries stored in KORVANEDIR
  int error = 0;             // errno of a failed read or close
  std::uint64_t offset = 0;  // listing byte at which reading failed
};

// Reads the listing named by INFILE into KORVANEDIR. A name that cannot be opened or is a
// directory gives CANNOT_OPEN; a failing read or close READ_ERROR (nothing usable is stored);
// more than 600 BBS lines TOO_MANY with the first 600 stored.
ListingResult GET_KORVANE_RECORDS();

}  // namespace zeblo
