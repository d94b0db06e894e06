/*
 * Asks the three set-up questions in turn and stores each answer as soon as it is given. Each
 * question draws a red prompt, opens a picker, looks for an abort, then clears the prompt's row
 * and draws the answer there in cyan. The pickers are set up and answer through shared globals, so
 * their settings must be in place before the first opens, and L_PICK and L_CHAR must be read
 * before the next list opens. A question that fails ends the sequence, and the answers already
 * given stay.
 */
#include "setup/display.h"

#include <cstdint>

#include "base/joined_text.h"
#include "base/strings.h"
#include "base/version.h"
#include "convert/settings.h"
#include "toolkit/directory_picker.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen_ops.h"
#include "toolkit/text_screen.h"

namespace zeblo {

namespace {

// Has a name because joined_text takes it as a template argument, where a string_view can only go
// by reference.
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

// N must fit the longest text: "Outer Suburbs" has 13 characters, hence choices<13>.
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

// Records an abort when the event that closed a picker says the run must stop.
bool aborted_by(const Event& e, SetupOutcome& outcome) {
  if (e.type != EventType::kAbort) return false;
  outcome.end = SetupEnd::kAborted;
  outcome.cause = e.cause;
  outcome.signal = e.signal;
  return true;
}

// Why the directory picker offered no file, as the set-up reports it.
SetupEnd without_file(std::int16_t status) {
  switch (status) {
    case kDirEscaped:
      return SetupEnd::kEscaped;
    case kDirNoFiles:
      return SetupEnd::kNoListing;
    case kDirNoMemory:
      return SetupEnd::kNoMemory;
    default:
      return SetupEnd::kNoDirectory;
  }
}

// The outcome starts out as kChosen, so every early return must have set another end first.
void ask(SetupOutcome& outcome) {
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
  if (status != kDirChosen) {
    INFILE.clear();
    // The abort is looked for first; otherwise a signal could be reported as a directory problem.
    if (!aborted_by(directory_event, outcome)) outcome.end = without_file(status);
    return;
  }
  INFILE = chosen;
  CLEARLINE(4, kLightGray, kBlack);
  std::array<std::string, 3>& answers = outcome.answers;
  answers[0] = std::string(kFileLabel) + INFILE;
  WRITEAT(1, 4, kCyan, kBlack, answers[0]);

  WRITEAT(1, 5, kRed, kBlack, kAskRate);
  SHOW_LIST(rates);
  if (aborted_by(L_CHAR, outcome)) return;
  CLEARLINE(5, kLightGray, kBlack);
  // L_PICK counts from 1, so a pick of 1 is rates[0].
  std::string_view rate = rates[L_PICK - 1].view();
  // 38400 fits the 16 bits only because they are unsigned.
  MAXBAUD = static_cast<std::uint16_t>(STR_TO_LONG(rate));
  answers[1] = std::string(kRateLabel) + std::string(rate) + "bps";
  WRITEAT(1, 5, kCyan, kBlack, answers[1]);

  WRITEAT(1, 6, kRed, kBlack, kAskLocation);
  SHOW_LIST(locations);
  if (aborted_by(L_CHAR, outcome)) return;
  CLEARLINE(6, kLightGray, kBlack);
  answers[2] = std::string(kLocationLabel) + std::string(locations[L_PICK - 1].view());
  WRITEAT(1, 6, kCyan, kBlack, answers[2]);
  // Clears from row 7 down, keeping the answers on rows 4 to 6.
  CLEARTEXT(1, 7, 80, 24, kLightGray, kBlack);
  // Stored from 0: "Chicago" is 0, "Outer Suburbs" 2.
  SETFROM = static_cast<std::uint8_t>(L_PICK - 1);
  outcome.end = SetupEnd::kChosen;
}

}  // namespace

SetupOutcome DISPLAY() {
  SetupOutcome outcome;
  ask(outcome);
  // Done here once, for whichever return ask took.
  ONCURSOR();
  return outcome;
}

}  // namespace zeblo
