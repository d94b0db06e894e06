#pragma once

#include <cstdint>
#include <string_view>

#include "convert/phone_directory.h"

namespace zeblo {

struct LineSettings {
  TPARITY parity;
  std::int16_t data_bits;
  std::int16_t stop_bits;
};

// Parity, data and stop bits for a line-settings code: "0" odd 7-1, "7" even 7-1, and 8-N-1
// for "8", any other character or no code at all (an empty text).
LineSettings line_settings(std::string_view code);

// The rate a speed code stands for; MAXBAUD for an unknown or absent code.
std::uint16_t code_rate(std::string_view code, std::uint16_t maxbaud);

// The rate an entry is dialled at: MAXBAUD when the modem is faster than 9600 or slower than
// the code's rate, else the code's rate.
std::uint16_t capped_rate(std::uint16_t rate, std::uint16_t maxbaud);

// The number to dial from SETFROM: a local area code (312 from Chicago, 708 from the 708
// suburbs) leaves the last eight characters; every other number stays whole.
std::string_view dial_string(std::string_view phone, std::uint8_t setfrom);

// Fills QDIR for one batch: every slot starts as QREC, then entries BATCHNO * 200 + 1 onwards
// of KORVANEDIR (200 of them when ISFULL, else NUMLEFT) go into the slots from the first.
void KORVANE_TO_QMODEM(std::uint8_t BATCHNO, std::uint8_t NUMLEFT, bool ISFULL);

}  // namespace zeblo
