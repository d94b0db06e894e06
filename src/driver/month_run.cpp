/*
 * Compares a new listing with last month's files and either prints the differences or carries them
 * out. Both ways share the reading, the lock and the plan, and part only after that. Carrying out
 * runs in steps under a journal: once old files are being set aside, a failing step has the
 * earlier ones taken back, except the last step, whose failure leaves the new files for the next
 * run to finish.
 */
#include "driver/month_run.h"

#include <unistd.h>

#include <cerrno>

#include "convert/directory_lock.h"
#include "convert/directory_writer.h"
#include "convert/last_month.h"
#include "convert/listing_reader.h"
#include "convert/month_journal.h"
#include "convert/month_plan.h"
#include "convert/month_steps.h"
#include "convert/settings.h"
#include "driver/console.h"
#include "driver/exit_status.h"
#include "driver/held_directory.h"
#include "driver/messages.h"
#include "driver/run_driver.h"

namespace zeblo {

namespace {

// Takes back what the run changed after a failure that was already reported. Returns code.
int give_up(const MonthJournal& journal, int code) {
  // A failed undo changes only the message; the exit code stays that of the first failure.
  if (StepResult failure = undo_month(journal)) {
    say(step_failure_line(*failure));
    say(kUndoFailed);
    return code;
  }
  say(kNothingChanged);
  return code;
}

int failed_step(const MonthJournal& journal, const StepFailure& failure) {
  say(step_failure_line(failure));
  return give_up(journal, kExitIncomplete);
}

// Writes the new month under its journal. Returns the exit code; every failure is reported.
int apply_month(const MonthPlan& plan, const LastMonthFiles& found) {
  MonthJournal journal = journal_for(plan, found);
  // Comes before any step the journal covers, so a failure here needs no undo.
  if (StepResult failure = make_gone_notes_folder(plan)) {
    say(step_failure_line(*failure));
    say(kNothingChanged);
    return kExitIncomplete;
  }
  // Last month's files are set aside and the journal begun before the first new file is written.
  if (StepResult failure = set_aside_old_files(journal)) return failed_step(journal, *failure);
  if (StepResult failure = begin_journal(journal)) return failed_step(journal, *failure);

  for (std::size_t file = 0; file < plan.files.size(); ++file) {
    const auto batch = static_cast<std::uint8_t>(file);
    // The records reach the writer through QDIR, which must be filled before each call.
    QDIR = plan.files[file];
    WriteResult result = WRITE_QFONFILE(batch);
    if (result.status == WriteStatus::kCannotCreate) {
      say(refusal_reason(batch, result.error));
      say(could_not_open(batch));
      return give_up(journal, kExitIncomplete);
    }
    if (result.status == WriteStatus::kFailed) {
      say(runtime_error_line(result.error, batch, result.offset));
      // The system's error number becomes the exit code here, whereas a file that cannot be
      // created ends the run with 1.
      return give_up(journal, result.error);
    }
  }
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    // Old files without a successor are removed only after every new file has been written.
    if (!is_retired(found.last, plan, batch)) continue;
    std::string path = fon_file_name(batch);
    if (::unlink(path.c_str()) != 0) return failed_step(journal, {path, errno});
  }
  if (StepResult failure = clear_note_names(journal)) return failed_step(journal, *failure);
  if (StepResult failure = flush_new_names(journal)) return failed_step(journal, *failure);
  // No give_up here: the new month already stands.
  if (StepResult failure = finish_month(journal)) {
    say(step_failure_line(*failure));
    say(kLeftToFinish);
    return kExitIncomplete;
  }
  return kExitDone;
}

}  // namespace

int carry_listing(MonthRun how) {
  // Read before the lock is taken, so an unusable listing ends the run without waiting for
  // another.
  ListingResult listing = GET_KORVANE_RECORDS();
  if (std::optional<int> stop = report_listing_failure(listing)) return *stop;

  DirectoryLock directory;
  if (std::optional<int> stop = hold_directory(directory)) return *stop;
  // Stops before a plan is made from a listing without boards.
  if (listing.count == 0) {
    say_out(kNoBoardsNothingChanged);
    return kExitDone;
  }
  LastMonthFiles found = read_last_month();
  for (const DamagedFile& damaged : found.damaged) say(damaged_file_line(damaged));
  MonthPlan plan = plan_month(found.last, listing.count, SETFROM);

  int code = kExitDone;
  if (how == MonthRun::kChanges) {
    for (const std::string& line : month_change_lines(plan, found.last)) say_out(line);
  } else {
    code = apply_month(plan, found);
  }
  // A failed run prints no summary.
  if (code != kExitDone) return code;
  say_out(month_summary_line(plan.counts));
  // The first 600 boards were handled, yet the exit code is 1 because the listing held more.
  if (listing.status == ListingStatus::kTooMany) {
    say(kTooManyEntries);
    return kExitIncomplete;
  }
  return kExitDone;
}

}  // namespace zeblo
