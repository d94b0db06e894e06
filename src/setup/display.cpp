#include "setup/display.h"

#include <cstdint>

#include "convert/settings.h"
#include "toolkit/directory_picker.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen_ops.h"
#include "toolkit/strings.h"
#include "toolkit/text_screen.h"

namespace zeblo {

int ABORT_EXIT_CODE = 0;
std::int16_t PICKER_STATUS = 0;
std::array<std::string, 3> SETUP_ANSWERS;

namespace {

constexpr std::string_view TITLE = "ZEBLO 2.0";
constexpr std::string_view ASK_FILE = "Give me a file from the list to convert";
constexpr std::string_view ASK_RATE = "Tell me the highest bps rate your modem can handle";
constexpr std::string_view ASK_LOCATION = "Pick where you are calling from";
constexpr std::string_view FILE_LABEL = "I will convert         : ";
constexpr std::string_view RATE_LABEL = "Your modem can handle  : ";
constexpr std::string_view LOCATION_LABEL = "You are calling from   : ";
constexpr std::string_view MASK = "CBBS*.*";

constexpr std::string_view RATE_TEXTS[] = {"300", "1200", "2400", "9600", "19200", "38400"};
constexpr std::string_view LOCATION_TEXTS[] = {"Chicago", "708 Suburbs", "Outer Suburbs"};

template <std::size_t N, std::size_t M>
std::array<PString<N>, M> CHOICES(const std::string_view (&texts)[M]) {
  std::array<PString<N>, M> list{};
  for (std::size_t i = 0; i < M; ++i) list[i].assign(texts[i]);
  return list;
}

void SET_PICKER_SETTINGS() {
  LTTT.X = 42;
  LTTT.Y = 6;
  DTTT.TOPX = 7;
  DTTT.TOPY = 5;
  DTTT.BOXTYPE = 2;
  DTTT.SHOWDETAILS = true;
  DTTT.COLSWIDE = 1;
  DTTT.ALLOWCD = false;
  DTTT.ALLOWESC = false;
  DTTT.ALLOWZOOM = false;
  DTTT.INITSORT = 2;
  DTTT.ALLOWINPUT = false;
}

// Ends the set-up when the pick list closed because the run must stop.
bool LIST_ABORTED() {
  if (L_CHAR.type != EventType::ABORT) return false;
  ABORT_EXIT_CODE = L_CHAR.exit_code;
  return true;
}

DisplayEnd ASK() {
  const auto rates = CHOICES<5>(RATE_TEXTS);
  const auto locations = CHOICES<13>(LOCATION_TEXTS);
  SET_PICKER_SETTINGS();
  OFFCURSOR();
  CLEARTEXT(1, 1, 80, 25, LIGHTGRAY, BLACK);
  MKWIN(8, 1, 60, 3, CYAN, BLUE, DOUBLE_FRAME);
  WRITEBETWEEN(10, 57, 2, RED, BLACK, TITLE);
  WRITEBETWEEN(10, 57, 4, RED, BLACK, ASK_FILE);

  std::int16_t status = 0;
  std::string chosen = DISPLAY_DIRECTORY(MASK, status);
  PICKER_STATUS = status;
  if (status != DIR_CHOSEN) {
    INFILE.clear();
    if (status == DIR_ABORTED) {
      ABORT_EXIT_CODE = D_CHAR.exit_code;
      return DisplayEnd::ABORTED;
    }
    return status == DIR_ESCAPED ? DisplayEnd::ESCAPED : DisplayEnd::NO_FILE;
  }
  INFILE = chosen;
  CLEARLINE(4, LIGHTGRAY, BLACK);
  SETUP_ANSWERS[0] = std::string(FILE_LABEL) + INFILE;
  WRITEAT(1, 4, CYAN, BLACK, SETUP_ANSWERS[0]);

  WRITEAT(1, 5, RED, BLACK, ASK_RATE);
  SHOW_LIST(rates);
  if (LIST_ABORTED()) return DisplayEnd::ABORTED;
  CLEARLINE(5, LIGHTGRAY, BLACK);
  std::string_view rate = rates[L_PICK - 1].view();
  MAXBAUD = static_cast<std::uint16_t>(STR_TO_LONG(rate));
  SETUP_ANSWERS[1] = std::string(RATE_LABEL) + std::string(rate) + "bps";
  WRITEAT(1, 5, CYAN, BLACK, SETUP_ANSWERS[1]);

  WRITEAT(1, 6, RED, BLACK, ASK_LOCATION);
  SHOW_LIST(locations);
  if (LIST_ABORTED()) return DisplayEnd::ABORTED;
  CLEARLINE(6, LIGHTGRAY, BLACK);
  SETUP_ANSWERS[2] = std::string(LOCATION_LABEL) + std::string(locations[L_PICK - 1].view());
  WRITEAT(1, 6, CYAN, BLACK, SETUP_ANSWERS[2]);
  CLEARTEXT(1, 7, 80, 24, LIGHTGRAY, BLACK);
  SETFROM = static_cast<std::uint8_t>(L_PICK - 1);
  return DisplayEnd::CHOSEN;
}

}  // namespace

DisplayEnd DISPLAY() {
  ABORT_EXIT_CODE = 0;
  SETUP_ANSWERS = {};
  DisplayEnd end = ASK();
  ONCURSOR();
  return end;
}

}  // namespace zeblo
