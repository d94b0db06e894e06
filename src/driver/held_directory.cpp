/*
 * Takes the directory's lock, then deals with what earlier runs left there. The order matters:
 * temporary files and the journal are touched only once the lock is held, since until then they
 * may belong to a run still at work. A returned exit code means that the reason has already been
 * printed.
 */
#include "driver/held_directory.h"

#include <chrono>

#include "convert/month_steps.h"
#include "driver/console.h"
#include "driver/exit_status.h"
#include "driver/messages.h"

namespace zeblo {

namespace {

// A run that waits longer than this for another run's files says so.
constexpr std::chrono::seconds kLockPatience{1};

}  // namespace

std::optional<int> hold_directory(DirectoryLock& directory) {
  LockState state = directory.try_lock_for(kLockPatience);
  if (state == LockState::kBusy) {
    say(kWaitingForAnotherRun);
    // The holder cannot be told in every case; the waiting line then stands alone.
    if (std::optional<LockHolder> holder = directory.holder()) {
      say(lock_holder_line(holder->pid, holder->command));
    }
    state = directory.lock();
  }
  // Judges whichever attempt came last, the timed one or the open-ended one.
  if (state == LockState::kRefused) {
    const LockProblem& problem = directory.problem();
    say(lock_refusal(problem.name, problem.error, problem.found));
    say(kCannotTakeTurns);
    return kExitIncomplete;
  }
  directory.remove_stale_temp_files();

  Recovery recovery = recover_month();
  if (recovery.foreign_journal) {
    say(foreign_journal_line(*recovery.foreign_journal));
    return kExitIncomplete;
  }
  if (recovery.failure) {
    say(step_failure_line(*recovery.failure));
    say(kKilledRunStuck);
    return kExitIncomplete;
  }
  if (recovery.what == Recovered::kUndone) say(kKilledRunUndone);
  if (recovery.what == Recovered::kFinished) say(kKilledRunFinished);
  return std::nullopt;
}

}  // namespace zeblo
