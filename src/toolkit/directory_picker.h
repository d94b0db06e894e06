#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/event.h"

namespace zeblo {

// Settings that DISPLAY_DIRECTORY reads.
struct DIRDISPLAY {
  int TOPX = 0;  // frame's left edge; 0 centres it
  int TOPY = 0;  // frame's top row; 0 puts it on row 5
  std::uint8_t BOXTYPE = 1;
  bool SHOWDETAILS = true;  // size, date, time and attributes beside each name
  int COLSWIDE = 5;         // columns of names when the details are off
  bool ALLOWCD = true;      // kept for callers; this picker never lists directories
  int ROWS = 0;             // entry rows; 0 gives 8
  bool SELECTDIR = false;
  bool RESTORESCREEN = true;     // put back what was under the picker when it closes
  bool ALLOWTOGGLE = true;       // the space bar switches the details off and on
  bool ASC = true;               // entries in the order the directory yields them
  bool ALLOWESC = true;          // kept for callers: Esc always closes this picker
  bool ALLOWZOOM = true;         // kept for callers: there is no zoom
  int INITSORT = 0;              // kept for callers: entries are never sorted
  bool ALLOWINPUT = true;        // kept for callers: there is no typed input
  std::uint8_t BOXATTR = 0x0E;   // yellow on black
  std::uint8_t BODYATTR = 0x07;  // light gray on black
  std::uint8_t HIATTR = 0x30;    // black on cyan: the highlighted file
};

extern DIRDISPLAY DTTT;

// Outcomes besides a chosen file (status 0).
enum DIRECTORY_STATUS : std::int16_t {
  DIR_CHOSEN = 0,
  DIR_ESCAPED = 1,
  DIR_NO_MEMORY = 2,
  DIR_NO_FILES = 3,
  DIR_ABORTED = 4,  // the set-up must end; D_CHAR holds the ABORT event
  DIR_NO_DIRECTORY = 99,
};

// What closed the last directory picker.
extern Event D_CHAR;

// Lets the user pick a regular file of ACTIVE_DIRECTORY whose name matches MASK ("*" and "?",
// letter case ignored; "*.*" also takes names without an extension). Returns the directory's
// full path, a slash and the name, with STATUS 0; an empty name with any other STATUS.
std::string DISPLAY_DIRECTORY(std::string_view MASK, std::int16_t& STATUS);

// Whether a file name matches a picker mask.
bool MASK_MATCHES(std::string_view mask, std::string_view name);

inline constexpr std::string_view NO_FILES_FOUND = "No files found.... press any key";

}  // namespace zeblo
