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

// The BBS lines of a listing read one way, stored in a table as they come, and how well they
// keep to fixed columns.
class ListingReading {
 public:
  explicit ListingReading(std::span<KORVANE_DIRECTORY_RECORD, kListingCapacity> table)
      : table_(table) {}

  // Stores line (code page 437, at most 80 characters) if it is a BBS line: one that starts
  // with a digit 1 to 9 and has at least 16 characters. Returns false when it is one the table
  // has no room for; it is then overflowed().
  bool take(std::string_view line);

  // Goes on from where other stands, entries and columns alike.
  void start_as(const ListingReading& other);

  std::uint16_t count() const { return count_; }
  bool overflowed() const { return overflowed_; }

  // The columns (of 80) that are blank in every stored line, or written in every one: the
  // more, the better the lines line up. 0 without a stored line.
  std::size_t steady_columns() const;

 private:
  std::span<KORVANE_DIRECTORY_RECORD, kListingCapacity> table_;
  std::uint16_t count_ = 0;
  bool overflowed_ = false;
  // 1 for each column still blank, or still written, in every line so far.
  std::array<std::uint8_t, kListingLineWidth> always_blank_ = all_columns();
  std::array<std::uint8_t, kListingLineWidth> never_blank_ = all_columns();

  static constexpr std::array<std::uint8_t, kListingLineWidth> all_columns() {
    std::array<std::uint8_t, kListingLineWidth> columns{};
    columns.fill(1);
    return columns;
  }
};

// Splits listing bytes into lines and stores the BBS lines in KORVANEDIR, chunk by chunk, so a
// listing of any size is read in one pass with a fixed amount of memory.
//
// A line ends at a carriage return or a line feed; a Ctrl-Z ends the listing. A CR LF pair thus
// ends a line and then an empty one, which is never stored. Only a line's first 80 characters
// count. A BBS line starts with a digit 1 to 9 and has at least 16 characters; every other line
// is skipped.
//
// A listing is code page 437, read byte for byte, unless it is a code page 437 listing that an
// editor saved as UTF-8. Such a listing is read as the original would be: each character as
// its code page 437 byte, columns counted in characters. It is taken for one
//   - when it starts with a UTF-8 byte order mark, which is skipped; or else
//   - when what counts of its lines is UTF-8 (nothing else), holds characters of more than
//     one byte, all of which code page 437 has, and its BBS lines keep more steady columns
//     (ListingReading::steady_columns) read as UTF-8 than read as bytes.
// Code page 437 text whose high characters happen to spell UTF-8 keeps its columns only as
// bytes, so it stays code page 437. Both readings are stored as the lines go by, and the one
// that holds is chosen once the listing ends: nothing is read twice.
class ListingScanner {
 public:
  ListingScanner();

  // Takes the next bytes of the listing. Returns false once the listing has ended (a Ctrl-Z, or
  // a BBS line beyond the table's capacity): later bytes are not looked at.
  bool feed(std::span<const char> bytes);

  // The physical end of the file: a last line without a line end counts too.
  void finish();

  std::uint16_t count() const { return chosen().count(); }
  // True when the listing holds more BBS lines than the table: the first 600 are stored.
  bool overflowed() const { return chosen().overflowed(); }

 private:
  // The longest start of a line that can hold the 80 characters that count: a byte order mark
  // and 80 characters of four bytes each.
  static constexpr std::size_t kHeldBytes = 3 + 4 * kListingLineWidth;

  // Stores line in the readings still open. Returns false once none is.
  bool end_line(std::string_view line);
  // Ends the listing and chooses its reading.
  void conclude();

  // Until the first character of more than one byte, UTF-8 reads every line as the bytes do (a
  // byte that is no UTF-8 rules UTF-8 out, or after a byte order mark stands for itself), so
  // the byte reading serves for both and the UTF-8 reading starts from it there (multibyte_).
  bool reads_bytes() const { return !as_bytes_.overflowed() && !(byte_order_mark_ && multibyte_); }
  bool reads_utf8() const {
    return multibyte_ && (byte_order_mark_ || utf8_possible_) && !as_utf8_.overflowed();
  }
  // Whether a line beyond ASCII is still to be read as UTF-8.
  bool utf8_open() const {
    return (byte_order_mark_ || utf8_possible_) && !(multibyte_ && as_utf8_.overflowed());
  }
  const ListingReading& chosen() const { return utf8_chosen_ ? as_utf8_ : as_bytes_; }
  // Keeps what fits of [from, to) after the characters already held of a line cut by a chunk.
  void hold(const char* from, const char* to);
  std::string_view held() const { return {line_.data(), length_}; }

  std::array<char, kHeldBytes> line_{};  // the start of a line that a chunk cut
  std::size_t length_ = 0;
  bool ended_ = false;
  bool first_line_ = true;
  bool byte_order_mark_ = false;
  bool utf8_possible_ = true;  // no byte read so far rules UTF-8 out
  bool multibyte_ = false;     // a character of more than one byte started the UTF-8 reading
  bool utf8_chosen_ = false;
  ListingReading as_bytes_;  // into KORVANEDIR
  ListingReading as_utf8_;   // into a table of its own, copied over if chosen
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
