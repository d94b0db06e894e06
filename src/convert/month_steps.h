#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "convert/file_kind.h"
#include "convert/month_journal.h"

namespace zeblo {

// A step that failed: the name it was on and the system's error number, or what stands at the
// name where the run may not use it: another kind of file, or one of another user's.
struct StepFailure {
  std::string name;
  int error = 0;
  FileKind found = FileKind::kRegular;
  std::optional<uid_t> owner{};  // where what stands there is not the caller's
};
using StepResult = std::optional<StepFailure>;

// Flushes a directory's names; a file system without directories to flush has nothing to do.
int sync_directory(const char* path);

// Before the steps, the folder for the gone boards' notes, where the plan moves any there: a
// folder already there is used only where it is a directory of the caller's own; a link or
// anything of another user's at its name fails, as found.
StepResult make_gone_notes_folder(const MonthPlan& plan);

// The steps of a run, in this order, the new directory files written between the second and
// the third. Up to flush_new_names, a failure leaves what undo_month takes back; after it,
// what finish_month completes.
// Links (or copies) last month's files aside.
StepResult set_aside_old_files(const MonthJournal& journal);
// Notes the files the names hold now, and puts the journal in place, flushed with the links.
StepResult begin_journal(MonthJournal& journal);
// Moves the gone boards' notes to their folder and the moving ones to their hidden names; the
// folder is checked again as it is opened, so that nothing swapped in since is followed.
StepResult clear_note_names(const MonthJournal& journal);
// Flushes every new name: from here on a killed run is finished, not undone.
StepResult flush_new_names(const MonthJournal& journal);
// Gives the moving notes their new names and last month's files their backup names; then the
// journal goes.
StepResult finish_month(const MonthJournal& journal);

// Whether every new file and note stands where the journal puts it before it finishes: the
// new directory files in place, the files the month no longer fills gone, every moving note
// away from its old name. Finishing keeps this true, and undoing makes it false at its first
// step, so a journal found later says by itself which of the two was under way.
bool month_in_place(const MonthJournal& journal);

// Puts last month's set back: the renames taken back, the files that were not there removed,
// last month's files back under their names; then the journal goes.
StepResult undo_month(const MonthJournal& journal);

// What a killed run left, and what was done with it.
enum class Recovered { kNothing, kUndone, kFinished };
struct Recovery {
  Recovered what = Recovered::kNothing;
  StepResult failure;
  // A journal of someone neither the caller nor root: not followed, nothing changed.
  std::optional<uid_t> foreign_journal{};
};

// Finishes what a killed run left in the current directory where its month was in place, and
// undoes it anywhere else, while the caller holds its lock. Only a journal of the caller's or
// root's is followed, and of the names it gives only those that still hold the files it
// names; a set-aside file no journal lists is settled only where it is the caller's or root's.
// Fast where nothing was left: a few lstat calls.
Recovery recover_month();

}  // namespace zeblo
