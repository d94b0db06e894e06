#include "convert/settings.h"

namespace zeblo {

std::string INFILE;
std::uint16_t MAXBAUD = DEFAULT_MAXBAUD;
std::uint8_t SETFROM = NOT_CHOSEN;

void RESET_SETTINGS() {
  INFILE.clear();
  MAXBAUD = DEFAULT_MAXBAUD;
  SETFROM = NOT_CHOSEN;
}

}  // namespace zeblo
