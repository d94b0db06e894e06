/*
 * Turns a directory record into its fixed run of disk bytes and back. One walk over the fields
 * drives three codecs: SizeCounter adds up the sizes at compile time, Encoder writes and Decoder
 * reads. Each codec keeps its position in at, so a field's offset is the sum of the sizes before
 * it, and both directions agree on it without any table of offsets.
 */
#include "convert/record/directory_record.h"

#include <cstring>
#include <type_traits>

namespace zeblo {

namespace {

// The record's fields in file order. Encoding, decoding and the size check all walk this one
// list, so the layout is written down once.
template <class Record, class Codec>
constexpr void walk_fields(Record& r, Codec& codec) {
  // The order here fixes the disk offsets. Swapping two fields of equal size would still pass the
  // size check, yet change the format.
  codec.string(r.NAME);
  codec.number(r.FILLERXXX);
  codec.string(r.PHNUMBER);
  codec.number(r.BAUD);
  codec.number(r.LENGTH);
  codec.number(r.STOP);
  codec.number(r.PARITY);
  codec.string(r.SCRIPT);
  codec.string(r.DATE);
  codec.number(r.TOTAL_CALLS);
  codec.number(r.FLRXXX);
  codec.number(r.PROTOCOL);
  codec.number(r.DUPLEX);
  codec.string(r.PASSWORD);
  codec.number(r.ENTRYNUMBER);
  codec.number(r.MARKED);
  codec.number(r.EMULATION);
  codec.number(r.LEARNTAG);
  codec.number(r.NOTENUM);
  codec.number(r.HASNOTE);
  for (auto& byte : r.XXFILLER) codec.number(byte);
}

// The unsigned bytes behind a field's value.
template <class T>
struct Raw {
  using Unsigned = std::make_unsigned_t<T>;
};
// std::make_unsigned_t does not accept bool, so a flag gets its byte type here.
template <>
struct Raw<bool> {
  using Unsigned = std::uint8_t;
};
template <class T>
requires std::is_enum_v<T>
struct Raw<T> {
  using Unsigned = std::underlying_type_t<T>;
};

struct SizeCounter {
  std::size_t at = 0;
  template <std::size_t N>
  constexpr void string(const PString<N>& /*field*/) {
    // The length byte comes on top of the capacity: NAME, with 27 characters, takes 28 bytes.
    at += N + 1;
  }
  template <class T>
  constexpr void number(const T& /*field*/) {
    at += sizeof(T);
  }
};

constexpr std::size_t layout_size() {
  DIAL_DIRECTORY_RECORD record{};
  SizeCounter counter;
  walk_fields(record, counter);
  return counter.at;
}
static_assert(layout_size() == kRecordSize, "a Qmodem directory record is 118 bytes");

struct Encoder {
  std::span<std::uint8_t, kRecordSize> out;
  std::size_t at = 0;

  template <std::size_t N>
  void string(const PString<N>& s) {
    out[at++] = s.length;
    // All N bytes are copied whatever the length says, which keeps the fields after this one at
    // their fixed offsets.
    std::memcpy(&out[at], s.chars.data(), N);
    at += N;
  }
  template <class T>
  void number(const T& value) {
    // Shifting the unsigned value gives the low byte first on any host: 19200 is 0x4B00, so BAUD
    // is written as 00 4B.
    auto raw = static_cast<typename Raw<T>::Unsigned>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      out[at++] = static_cast<std::uint8_t>(raw >> (8 * i));
    }
  }
};

struct Decoder {
  std::span<const std::uint8_t, kRecordSize> in;
  std::size_t at = 0;

  template <std::size_t N>
  void string(PString<N>& s) {
    s.length = in[at++];
    for (char& c : s.chars) c = static_cast<char>(in[at++]);
  }
  template <class T>
  void number(T& value) {
    using U = typename Raw<T>::Unsigned;
    U raw = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) raw = static_cast<U>(raw | U(in[at++]) << (8 * i));
    if constexpr (std::is_same_v<T, bool>) {
      // Any nonzero byte reads as true, so a flag stored as 5 is encoded again as 1.
      value = raw != 0;
    } else {
      value = static_cast<T>(raw);
    }
  }
};

constexpr DIAL_DIRECTORY_RECORD make_qrec() {
  DIAL_DIRECTORY_RECORD r{};
  r.BAUD = 19200;
  r.LENGTH = 8;
  r.STOP = 1;
  r.PARITY = TPARITY::NONE;
  r.PROTOCOL = ' ';
  r.DUPLEX = 'F';
  return r;
}

}  // namespace

const DIAL_DIRECTORY_RECORD QREC = make_qrec();

void encode_record(const DIAL_DIRECTORY_RECORD& record, std::span<std::uint8_t, kRecordSize> out) {
  Encoder encoder{out};
  walk_fields(record, encoder);
}

RecordBytes encode_record(const DIAL_DIRECTORY_RECORD& record) {
  RecordBytes bytes{};
  encode_record(record, bytes);
  return bytes;
}

DIAL_DIRECTORY_RECORD decode_record(std::span<const std::uint8_t, kRecordSize> bytes) {
  DIAL_DIRECTORY_RECORD record{};
  Decoder decoder{bytes};
  walk_fields(record, decoder);
  return record;
}

}  // namespace zeblo
