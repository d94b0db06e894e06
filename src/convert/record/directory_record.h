#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/pstring.h"

namespace zeblo {

// One Qmodem 4.x phone directory record, 118 bytes on disk, fields back to back with no gaps;
// numbers little-endian. Strings are a length byte followed by their capacity in bytes.
//
//   offset size field        encoding
//      0    28  NAME         string 27
//     28     2  FILLERXXX    u16
//     30    20  PHNUMBER     string 19
//     50     2  BAUD         u16
//     52     2  LENGTH       i16 (data bits)
//     54     2  STOP         i16 (stop bits)
//     56     1  PARITY       TPARITY
//     57    13  SCRIPT       string 12
//     70     9  DATE         string 8
//     79     4  TOTAL_CALLS  i32
//     83     2  FLRXXX       i16
//     85     1  PROTOCOL     char
//     86     1  DUPLEX       char
//     87    15  PASSWORD     string 14
//    102     2  ENTRYNUMBER  i16
//    104     1  MARKED       bool
//    105     1  EMULATION    u8
//    106     1  LEARNTAG     bool
//    107     2  NOTENUM      u16
//    109     1  HASNOTE      bool
//    110     8  XXFILLER     8 bytes
enum class TPARITY : std::uint8_t { NONE = 0, EVEN = 1, ODDD = 2 };

struct DIAL_DIRECTORY_RECORD {
  PString<27> NAME;
  std::uint16_t FILLERXXX = 0;
  PString<19> PHNUMBER;
  std::uint16_t BAUD = 0;
  std::int16_t LENGTH = 0;
  std::int16_t STOP = 0;
  TPARITY PARITY = TPARITY::NONE;
  PString<12> SCRIPT;
  PString<8> DATE;
  std::int32_t TOTAL_CALLS = 0;
  std::int16_t FLRXXX = 0;
  char PROTOCOL = 0;
  char DUPLEX = 0;
  PString<14> PASSWORD;
  std::int16_t ENTRYNUMBER = 0;
  bool MARKED = false;
  std::uint8_t EMULATION = 0;
  bool LEARNTAG = false;
  std::uint16_t NOTENUM = 0;
  bool HASNOTE = false;
  std::array<std::uint8_t, 8> XXFILLER{};
};

inline constexpr std::size_t kRecordSize = 118;

using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// The record's bytes as they stand on disk, string bytes past each length included.
RecordBytes encode_record(const DIAL_DIRECTORY_RECORD& record);
// The same bytes, written into place.
void encode_record(const DIAL_DIRECTORY_RECORD& record, std::span<std::uint8_t, kRecordSize> out);

// The record held in 118 bytes. A length byte beyond its field's capacity is kept as it is, so
// a reader can tell such a record apart; the characters stay within the field.
DIAL_DIRECTORY_RECORD decode_record(std::span<const std::uint8_t, kRecordSize> bytes);

// The template of every slot: only the fields the listing does not give are ever copied.
extern const DIAL_DIRECTORY_RECORD QREC;

}  // namespace zeblo
