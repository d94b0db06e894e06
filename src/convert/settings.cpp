/*
 * Defines the run's settings; their initialisers and reset_settings() must keep matching values.
 */
#include "convert/settings.h"

namespace zeblo {

std::string INFILE;
std::uint16_t MAXBAUD = kDefaultMaxbaud;
std::uint8_t SETFROM = kNotChosen;

void reset_settings() {
  INFILE.clear();
  MAXBAUD = kDefaultMaxbaud;
  SETFROM = kNotChosen;
}

}  // namespace zeblo
