#pragma once

#include <cstdint>
#include <string>

namespace zeblo {

// The three settings of a run. The mode step (command line or set-up screen) fills them; the
// reader and the conversion only read them afterwards.

// The listing to convert, as typed or picked. Held whole: a cut path would name another file.
extern std::string INFILE;

// Highest bps rate of the user's modem; caps every entry's rate.
inline constexpr std::uint16_t kDefaultMaxbaud = 19200;
extern std::uint16_t MAXBAUD;

// The rates MAXBAUD may take. There are two tables because the two ways of giving it differ:
// the command line accepts seven, tried in this order, 14400 last since it was added after
// the others; the set-up screen's pick list offers the six it was laid out for, lowest first.
// The man page and the README state both, the completion the first; a test holds them to these.
inline constexpr std::uint16_t MAXBAUDA[] = {300, 1200, 2400, 9600, 19200, 38400, 14400};
inline constexpr std::uint16_t kSetupRates[] = {300, 1200, 2400, 9600, 19200, 38400};

// Where the user calls from. Command-line runs leave kNotChosen, which keeps every area code.
enum : std::uint8_t {
  kFromChicago = 0,
  kFrom708Suburbs = 1,
  kFromOuterSuburbs = 2,
  kNotChosen = 3
};
extern std::uint8_t SETFROM;

// Puts all three back to their start values (for a second run in one process, as tests do).
void reset_settings();

}  // namespace zeblo
