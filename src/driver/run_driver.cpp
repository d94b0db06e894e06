#include "driver/run_driver.h"

#include <csignal>
#include <optional>
#include <string_view>

#include "convert/directory_lock.h"
#include "convert/directory_writer.h"
#include "convert/entry_conversion.h"
#include "convert/listing_reader.h"
#include "convert/phone_directory.h"
#include "convert/settings.h"
#include "driver/command_line.h"
#include "driver/console.h"
#include "driver/exit_status.h"
#include "driver/held_directory.h"
#include "driver/messages.h"
#include "driver/month_run.h"
#include "driver/setup_report.h"
#include "setup/setup_session.h"

namespace zeblo {

namespace {

// Batch counters of the run: full batches of 200, the size of the last partial one, and the
// full batch being written. Nothing outside the driver reads them.
std::uint8_t NUMTIMES = 0;
std::uint8_t LEFTOVER = 0;
std::uint8_t I = 0;

constexpr std::size_t kMaxParameters = 2;

static_assert(kListingCapacity == std::size_t{kMaxBatches} * kDirectorySlots,
              "every entry the listing table holds has a file to go to");

// Whether a batch fills a whole directory file.
enum class Batch { kFull, kPartial };

// The write phase's progress: whether every file was written, and the last one that was.
struct Written {
  bool all = true;
  std::optional<std::uint8_t> last;
};

// Converts and writes one batch. Returns an exit code when the run must end at once.
std::optional<int> convert_batch(std::uint8_t batch, Batch kind, Written& written) {
  KORVANE_TO_QMODEM(batch, LEFTOVER, kind == Batch::kFull);
  WriteResult result = WRITE_QFONFILE(batch);
  switch (result.status) {
    case WriteStatus::kWritten:
      written.last = batch;
      break;
    case WriteStatus::kCannotCreate:
      say(refusal_reason(batch, result.error, result.found));
      say(could_not_open(batch));
      say(kTryAgainSoon);
      written.all = false;
      break;
    case WriteStatus::kFailed:
      say(runtime_error_line(result.error, batch, result.offset));
      return result.error;
  }
  return std::nullopt;
}

// Converts and writes every batch while the run holds its directory, and then makes the new
// names durable. Returns an exit code when the run must end at once.
std::optional<int> write_batches(Written& written) {
  DirectoryLock directory;
  if (std::optional<int> stop = hold_directory(directory)) return stop;

  std::optional<int> stop;
  for (I = 0; I < NUMTIMES && !stop; ++I) stop = convert_batch(I, Batch::kFull, written);
  if (!stop && LEFTOVER > 0) stop = convert_batch(NUMTIMES, Batch::kPartial, written);
  // The files already in place stay so after a failure too.
  int error = directory.sync();
  if (stop || !written.last || error == 0) return stop;
  int reported = runtime_error_number(error);
  say(runtime_error_line(reported, *written.last, kLastRecordOffset));
  return reported;
}

// Messages going nowhere (a closed pipe) must not stop the files being written: the failed
// write is noted and the run ends with 1 instead. The set-up screen keeps its own handling of
// the signal while it runs.
void ignore_broken_pipes() {
  std::signal(SIGPIPE, SIG_IGN);
}

// The conversion, or with an option the one that looks at last month's files too.
int convert(std::optional<MonthRun> month) {
  return month ? carry_listing(*month) : convert_listing();
}

// The zero-parameter path: the set-up screen, then the conversion with the picks.
int run_setup(std::optional<MonthRun> month) {
  SetupOutcome outcome = run_setup_screen();
  if (std::optional<int> stop = report_setup(outcome)) return *stop;
  ignore_broken_pipes();
  return convert(month);
}

std::optional<MonthRun> month_option(std::string_view param) {
  if (param == kKeepSwitch) return MonthRun::kKeep;
  if (param == kChangesSwitch) return MonthRun::kChanges;
  return std::nullopt;
}

void say_usage_tail() {
  for (std::size_t i = 1; i < kWrongNameLines.size(); ++i) say(kWrongNameLines[i]);
}

// Everything but the closing of the output streams. Returns the exit code.
int run_mode(int argc, char** argv) {
  // A file size limit must show as a failed write that can be reported, not kill the process.
  std::signal(SIGXFSZ, SIG_IGN);
  reset_settings();

  // An option stands before the parameters of either form of the run.
  int first = 1;
  std::optional<MonthRun> month = argc > 1 ? month_option(argv[1]) : std::nullopt;
  if (month) {
    first = 2;
    if (argc > 2 && month_option(argv[2])) {
      say(kOneMonthOption);
      for (std::string_view line : kMonthUsageLines) say(line);
      return kExitUsage;
    }
  }
  std::size_t count = argc > first ? static_cast<std::size_t>(argc - first) : 0;
  if (count > kMaxParameters) {
    say(kTooManyParameters);
    say_usage_tail();
    return kExitUsage;
  }
  if (count == 0) return run_setup(month);
  ignore_broken_pipes();
  std::string_view params[kMaxParameters];
  for (std::size_t i = 0; i < count; ++i) params[i] = argv[first + static_cast<int>(i)];
  if (std::optional<int> stop = VALIDATE_PARAM(std::span(params, count))) return *stop;
  return convert(month);
}

}  // namespace

std::optional<int> report_listing_failure(const ListingResult& listing) {
  if (listing.status == ListingStatus::kCannotOpen) {
    say(kListingUnreadable);
    say(kListingFix);
    return kExitIncomplete;
  }
  if (listing.status == ListingStatus::kReadError) {
    say(runtime_error_line(listing.error, 0, listing.offset));
    return listing.error;
  }
  return std::nullopt;
}

int convert_listing() {
  ListingResult listing = GET_KORVANE_RECORDS();
  if (std::optional<int> stop = report_listing_failure(listing)) return *stop;

  NUMTIMES = static_cast<std::uint8_t>(listing.count / kDirectorySlots);
  LEFTOVER = static_cast<std::uint8_t>(listing.count % kDirectorySlots);
  Written written;
  if (listing.count > 0) {
    if (std::optional<int> stop = write_batches(written)) return *stop;
  }
  if (listing.status == ListingStatus::kTooMany) {
    say(kTooManyEntries);
    return kExitIncomplete;
  }
  return written.all ? kExitDone : kExitIncomplete;
}

int run(int argc, char** argv) {
  return end_output(run_mode(argc, argv));
}

}  // namespace zeblo
