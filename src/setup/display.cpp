#include "setup/display.h"

#include <cstdint>

#include "base/joined_text.h"
#include "base/version.h"
#include "convert/settings.h"
#include "toolkit/directory_picker.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen_ops.h"
#include "toolkit/strings.h"
#include "toolkit/text_screen.h"

namespace zeblo {

int abort_exit_code = 0;
std::int16_t picker_status = 0;
std::array<std::string, 3> setup_answers;

namespace {

constexpr std::string_view kZebloWord = "ZEBLO ";
constexpr auto kTitleChars = joined_text<kZebloWord, kVersion>();
constexpr std::string_view kTitle{kTitleChars.data(), kTitleChars.size()};
constexpr std::string_view kAskFile = "Give me a file from the list to convert";
constexpr std::string_view kAskRate = "Tell me the highest bps rate your modem can handle";
constexpr std::string_view kAskLocation = "Pick where you are calling from";
constexpr std::string_view kFileLabel = "I will convert         : ";
constexpr std::string_view kRateLabel = "Your modem can handle  : ";
constexpr std::string_view kLocationLabel = "You are calling from   : ";
constexpr std::string_view kMask = "CBBS*.*";

constexpr std::string_view kLocationTexts[] = {"Chicago", "708 Suburbs", "Outer Suburbs"};

template <std::size_t N, std::size_t M>
std::array<PString<N>, M> choices(const std::string_view (&texts)[M]) {
  std::array<PString<N>, M> list{};
  for (std::size_t i = 0; i < M; ++i) list[i].assign(texts[i]);
  return list;
}

// The rate choices as the pick list shows them: "300" to "38400".
std::array<PString<5>, std::size(kSetupRates)> rate_choices() {
  std::array<PString<5>, std::size(kSetupRates)> list{};
  for (std::size_t i = 0; i < list.size(); ++i) list[i].assign(std::to_string(kSetupRates[i]));
  return list;
}

void set_picker_settings() {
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
bool list_aborted() {
  if (L_CHAR.type != EventType::kAbort) return false;
  abort_exit_code = L_CHAR.exit_code;
  return true;
}

DisplayEnd ask() {
  const auto rates = rate_choices();
  const auto locations = choices<13>(kLocationTexts);
  set_picker_settings();
  OFFCURSOR();
  CLEARTEXT(1, 1, 80, 25, kLightGray, kBlack);
  MKWIN(8, 1, 60, 3, kCyan, kBlue, kDoubleFrame);
  WRITEBETWEEN(10, 57, 2, kRed, kBlack, kTitle);
  WRITEBETWEEN(10, 57, 4, kRed, kBlack, kAskFile);

  std::int16_t status = 0;
  std::string chosen = DISPLAY_DIRECTORY(kMask, status);
  picker_status = status;
  if (status != kDirChosen) {
    INFILE.clear();
    if (status == kDirAborted) {
      abort_exit_code = directory_event.exit_code;
      return DisplayEnd::kAborted;
    }
    return status == kDirEscaped ? DisplayEnd::kEscaped : DisplayEnd::kNoFile;
  }
  INFILE = chosen;
  CLEARLINE(4, kLightGray, kBlack);
  setup_answers[0] = std::string(kFileLabel) + INFILE;
  WRITEAT(1, 4, kCyan, kBlack, setup_answers[0]);

  WRITEAT(1, 5, kRed, kBlack, kAskRate);
  SHOW_LIST(rates);
  if (list_aborted()) return DisplayEnd::kAborted;
  CLEARLINE(5, kLightGray, kBlack);
  std::string_view rate = rates[L_PICK - 1].view();
  MAXBAUD = static_cast<std::uint16_t>(STR_TO_LONG(rate));
  setup_answers[1] = std::string(kRateLabel) + std::string(rate) + "bps";
  WRITEAT(1, 5, kCyan, kBlack, setup_answers[1]);

  WRITEAT(1, 6, kRed, kBlack, kAskLocation);
  SHOW_LIST(locations);
  if (list_aborted()) return DisplayEnd::kAborted;
  CLEARLINE(6, kLightGray, kBlack);
  setup_answers[2] = std::string(kLocationLabel) + std::string(locations[L_PICK - 1].view());
  WRITEAT(1, 6, kCyan, kBlack, setup_answers[2]);
  CLEARTEXT(1, 7, 80, 24, kLightGray, kBlack);
  SETFROM = static_cast<std::uint8_t>(L_PICK - 1);
  return DisplayEnd::kChosen;
}

}  // namespace

DisplayEnd DISPLAY() {
  abort_exit_code = 0;
  setup_answers = {};
  DisplayEnd end = ask();
  ONCURSOR();
  return end;
}

}  // namespace zeblo
