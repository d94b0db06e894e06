#include "driver/run_driver.h"

#include <csignal>
#include <cstdio>
#include <string_view>

#include "convert/directory_writer.h"
#include "convert/entry_conversion.h"
#include "convert/listing_reader.h"
#include "convert/phone_directory.h"
#include "convert/settings.h"
#include "driver/command_line.h"
#include "driver/console.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "setup/setup_session.h"
#include "toolkit/directory_picker.h"
#include "toolkit/text_screen.h"

namespace zeblo {

std::uint8_t NUMTIMES = 0;
std::uint8_t LEFTOVER = 0;
std::uint8_t I = 0;

namespace {

constexpr std::size_t MAX_PARAMETERS = 2;

// Converts and writes one batch. Returns an exit code when the run must end at once.
std::optional<int> CONVERT_BATCH(std::uint8_t batch, bool full, bool& all_written) {
  KORVANE_TO_QMODEM(batch, LEFTOVER, full);
  WriteResult result = WRITE_QFONFILE(batch);
  switch (result.status) {
    case WriteStatus::WRITTEN:
      break;
    case WriteStatus::CANNOT_CREATE:
      SAY(COULD_NOT_OPEN(batch));
      SAY(TRY_AGAIN_SOON);
      all_written = false;
      break;
    case WriteStatus::FAILED:
      SAY(RUNTIME_ERROR(result.error, batch, result.offset));
      return result.error;
  }
  return std::nullopt;
}

// The zero-parameter path: the set-up screen, then the conversion with the picks.
int RUN_SETUP() {
  switch (RUN_SETUP_SCREEN()) {
    case SetupEnd::NO_TERMINAL:
      SAY(SETUP_NEEDS_TERMINAL);
      return EXIT_USAGE;
    case SetupEnd::ABORTED:
      return ABORT_EXIT_CODE;
    case SetupEnd::ESCAPED:
      return EXIT_DONE;
    case SetupEnd::NO_FILE:
      SAY(PICKER_STATUS == DIR_NO_FILES    ? NO_LISTING_HERE
          : PICKER_STATUS == DIR_NO_MEMORY ? NO_MEMORY_FOR_LIST
                                           : DIRECTORY_UNREADABLE);
      return EXIT_INCOMPLETE;
    case SetupEnd::CHOSEN:
      break;
  }
  // The screen is gone once the terminal is given back; the answers stay readable here.
  for (const std::string& answer : SETUP_ANSWERS) SAY_OUT(SAFE_TEXT(answer));
  std::fflush(stdout);
  return CONVERT_LISTING();
}

void SAY_USAGE_TAIL() {
  for (std::size_t i = 1; i < WRONG_NAME_LINES.size(); ++i) SAY(WRONG_NAME_LINES[i]);
}

}  // namespace

int CONVERT_LISTING() {
  ListingResult listing = GET_KORVANE_RECORDS();
  if (listing.status == ListingStatus::CANNOT_OPEN) {
    SAY(LISTING_UNREADABLE);
    SAY(LISTING_FIX);
    return EXIT_INCOMPLETE;
  }
  if (listing.status == ListingStatus::READ_ERROR) {
    SAY(RUNTIME_ERROR(listing.error, 0, listing.offset));
    return listing.error;
  }

  NUMTIMES = static_cast<std::uint8_t>(listing.count / DIRECTORY_SLOTS);
  LEFTOVER = static_cast<std::uint8_t>(listing.count % DIRECTORY_SLOTS);
  bool all_written = true;
  for (I = 0; I < NUMTIMES; ++I) {
    if (std::optional<int> stop = CONVERT_BATCH(I, true, all_written)) return *stop;
  }
  if (LEFTOVER > 0) {
    if (std::optional<int> stop = CONVERT_BATCH(NUMTIMES, false, all_written)) return *stop;
  }
  if (listing.status == ListingStatus::TOO_MANY) {
    SAY(TOO_MANY_ENTRIES);
    return EXIT_INCOMPLETE;
  }
  return all_written ? EXIT_DONE : EXIT_INCOMPLETE;
}

int RUN(int argc, char** argv) {
  // A file size limit must show as a failed write that can be reported, not kill the process.
  std::signal(SIGXFSZ, SIG_IGN);
  RESET_SETTINGS();

  std::size_t count = argc > 1 ? static_cast<std::size_t>(argc - 1) : 0;
  if (count > MAX_PARAMETERS) {
    SAY(TOO_MANY_PARAMETERS);
    SAY_USAGE_TAIL();
    return EXIT_USAGE;
  }
  if (count == 0) return RUN_SETUP();
  std::string_view params[MAX_PARAMETERS];
  for (std::size_t i = 0; i < count; ++i) params[i] = argv[i + 1];
  if (std::optional<int> stop = VALIDATE_PARAM(std::span(params, count))) return *stop;
  return CONVERT_LISTING();
}

}  // namespace zeblo
