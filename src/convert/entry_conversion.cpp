#include "convert/entry_conversion.h"

#include <array>

#include "base/strings.h"
#include "convert/listing_reader.h"
#include "convert/settings.h"

namespace zeblo {

namespace {

constexpr std::size_t kNameCapacity = decltype(DIAL_DIRECTORY_RECORD::NAME)::kCapacity;
constexpr std::uint16_t kUncappedAbove = 9600;

struct SpeedCode {
  char code;
  std::uint16_t rate;
};

constexpr SpeedCode kSpeedCodes[] = {
    {'~', 9600}, {'+', 9600}, {'&', 9600}, {'D', 9600}, {'%', 9600},
    {'|', 2400}, {'-', 2400}, {'@', 1200}, {'$', 1200}, {'!', 300},
};

// The rate of every byte as a speed code, 0 for none: one look-up per entry, not a search.
constexpr std::array<std::uint16_t, 256> kRateOfCode = [] {
  std::array<std::uint16_t, 256> rates{};
  for (const SpeedCode& entry : kSpeedCodes)
    rates[static_cast<unsigned char>(entry.code)] = entry.rate;
  return rates;
}();

}  // namespace

LineSettings line_settings(std::string_view code) {
  if (code == "0") return {TPARITY::ODDD, 7, 1};
  if (code == "7") return {TPARITY::EVEN, 7, 1};
  return {TPARITY::NONE, 8, 1};
}

std::uint16_t code_rate(std::string_view code, std::uint16_t maxbaud) {
  if (code.size() != 1) return maxbaud;
  std::uint16_t rate = kRateOfCode[static_cast<unsigned char>(code.front())];
  return rate != 0 ? rate : maxbaud;
}

std::uint16_t capped_rate(std::uint16_t rate, std::uint16_t maxbaud) {
  return (maxbaud < rate || maxbaud > kUncappedAbove) ? maxbaud : rate;
}

std::string_view dial_string(std::string_view phone, std::uint8_t setfrom) {
  std::string_view prefix = FIRST(3, phone);
  bool local = (setfrom == kFromChicago && prefix == "312") ||
               (setfrom == kFrom708Suburbs && prefix == "708");
  return local ? LAST(8, phone) : phone;
}

void KORVANE_TO_QMODEM(std::uint8_t BATCHNO, std::uint8_t NUMLEFT, bool ISFULL) {
  // Fresh template copies for every batch: slots past a partial batch are empty entries and
  // no byte of an earlier batch can reach the next file.
  QDIR.fill(QREC);
  std::size_t count = ISFULL ? kDirectorySlots : NUMLEFT;
  std::size_t first = std::size_t{BATCHNO} * kDirectorySlots;
  for (std::size_t j = 0; j < count && first + j < kListingCapacity; ++j) {
    const KORVANE_DIRECTORY_RECORD& source = KORVANEDIR[first + j];
    DIAL_DIRECTORY_RECORD& target = QDIR[j];
    // Trailing spaces go before the cut, so a cut name may end in a space.
    target.NAME.assign(FIRST(kNameCapacity, STRIP('R', ' ', source.NAME.view())));
    target.PHNUMBER.assign(dial_string(source.PHNUMBER.view(), SETFROM));
    LineSettings line = line_settings(source.PARITY.view());
    target.PARITY = line.parity;
    target.LENGTH = line.data_bits;
    target.STOP = line.stop_bits;
    target.BAUD = capped_rate(code_rate(source.RATE.view(), MAXBAUD), MAXBAUD);
  }
}

}  // namespace zeblo
