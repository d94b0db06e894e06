#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/event.h"

namespace zeblo {

// Settings of DISPLAY_DIRECTORY. Callers set some that this picker has no use for; those are
// kept so such callers need no change, and say why they do nothing.
struct DIRDISPLAY {
  int TOPX = 0;  // frame's left edge; 0 centres it
  int TOPY = 0;  // frame's top row; 0 puts it on row 5
  std::uint8_t BOXTYPE = 1;
  bool SHOWDETAILS = true;           // size, date, time and attributes beside each name
  int COLSWIDE = 5;                  // columns of names when the details are off
  bool ALLOWCD = true;               // kept for callers: directories are never listed or entered
  int ROWS = 0;                      // entry rows; 0 gives 8
  bool SELECTDIR = false;            // kept for callers: no directory is listed, so none is chosen
  bool RESTORESCREEN = true;         // put back what was under the picker when it closes
  bool ALLOWTOGGLE = true;           // the space bar switches the details off and on
  bool ASC = true;                   // kept for callers: the directory's own order is always kept
  bool ALLOWESC = true;              // kept for callers: Esc always closes this picker
  bool ALLOWZOOM = true;             // kept for callers: there is no zoom
  int INITSORT = 0;                  // kept for callers: entries are never sorted
  bool ALLOWINPUT = true;            // kept for callers: there is no typed input
  std::uint8_t box_attr = 0x0E;      // yellow on black
  std::uint8_t body_attr = 0x07;     // light gray on black
  std::uint8_t hi_attr = 0x30;       // black on cyan: the highlighted file
  std::uint8_t message_attr = 0x0C;  // light red on black: why a file cannot be chosen
};

extern DIRDISPLAY DTTT;

// Outcomes besides a chosen file (status 0).
enum DirectoryStatus : std::int16_t {
  kDirChosen = 0,
  kDirEscaped = 1,
  kDirNoMemory = 2,
  kDirNoFiles = 3,
  kDirAborted = 4,  // the set-up must end; directory_event holds the abort event
  kDirNoDirectory = 99,
};

// What closed the last directory picker.
extern Event directory_event;

// Lets the user pick a regular file of directory_source() whose name matches mask ("*" and "?",
// letter case ignored; "*.*" also takes names without an extension). Row 25 shows the keys
// while it is open. A file that cannot be opened for reading is not taken: the reason shows on
// row 25 until the next key, and the picker stays open. Returns the directory's full path, a
// slash and the name, with status 0; an empty name with any other status.
std::string DISPLAY_DIRECTORY(std::string_view mask, std::int16_t& status);

inline constexpr std::string_view kNoFilesFound = "No files found.... press any key";

}  // namespace zeblo
