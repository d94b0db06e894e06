#include "convert/month_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "convert/file_replacement.h"

namespace zeblo {

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// What path holds; 0 for nothing.
FileNumber file_at(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<FileNumber>(st.st_ino) : 0;
}

StepFailure failed(std::string name, int error) {
  return {std::move(name), error};
}

// Whose word a run may take for what stands in its directory: its own, or root's.
bool trusted_owner(uid_t owner) {
  return owner == ::geteuid() || owner == 0;
}

// Why a name that should be a directory of the caller's own is not one; nothing where it is.
StepResult check_own_folder(const std::string& name, const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return StepFailure{name, ENOTDIR, kind_of(st.st_mode)};
  if (st.st_uid != ::geteuid()) return StepFailure{name, EPERM, FileKind::kDirectory, st.st_uid};
  return std::nullopt;
}

// The gone notes' folder opened without following a link at its name, checked through what
// was opened. Returns the descriptor, or -1 with the failure set.
int open_gone_notes_folder(StepResult& failure) {
  int fd = ::open(kGoneNotesFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0) {
    int error = errno;
    failure = ::lstat(kGoneNotesFolder, &st) == 0 ? check_own_folder(kGoneNotesFolder, st)
                                                  : failed(kGoneNotesFolder, error);
    if (!failure) failure = failed(kGoneNotesFolder, error);
    return -1;
  }
  failure = ::fstat(fd, &st) == 0 ? check_own_folder(kGoneNotesFolder, st)
                                  : failed(kGoneNotesFolder, errno);
  if (failure) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Why a set-aside file may not be settled on the journal's word: a name that is not a regular
// file, or of another user's where it is not the very file the journal names.
StepResult check_set_aside(const std::string& aside, FileNumber named) {
  struct stat st {};
  if (::lstat(aside.c_str(), &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) return StepFailure{aside, EPERM, kind_of(st.st_mode)};
  if (static_cast<FileNumber>(st.st_ino) != named && !trusted_owner(st.st_uid)) {
    return StepFailure{aside, EPERM, FileKind::kRegular, st.st_uid};
  }
  return std::nullopt;
}

StepResult rename_step(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return failed(from, errno);
  return std::nullopt;
}

// A rename that never takes the place of another file: a note is never lost to one.
StepResult rename_keeping(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return std::nullopt;
  }
  // EINVAL, ENOSYS: a file system or kernel without that kind of rename.
  if (errno != EINVAL && errno != ENOSYS) return failed(from, errno);
  if (exists(to)) return failed(to, EEXIST);
  return rename_step(from, to);
}

// The last renames: a moving note from its hidden name to its new one.
bool is_placing(const NoteRename& r) {
  return r.from.starts_with('.');
}

StepResult sync_step(const char* path) {
  if (int error = sync_directory(path); error != 0) return failed(path, error);
  return std::nullopt;
}

// The directory's names, and the gone notes' folder's where the journal moves notes there.
StepResult sync_both(const MonthJournal& journal) {
  if (StepResult failure = sync_step(".")) return failure;
  for (const NoteRename& r : journal.renames) {
    if (r.to.starts_with(kGoneNotesFolder)) return sync_step(kGoneNotesFolder);
  }
  return std::nullopt;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// What is left to read of fd. Returns 0 or the error number.
int read_fd(int fd, std::string& bytes) {
  int error = 0;
  char buffer[8192];
  while (error == 0) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return error;
}

// The whole of a file. Returns 0 or the error number.
int read_whole(const char* path, std::string& bytes) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = read_fd(fd, bytes);
  ::close(fd);
  return error;
}

// A copy where the file system has no hard links (FAT): the same bytes and access.
int copy_aside(const std::string& from, const std::string& to) {
  std::string bytes;
  if (int error = read_whole(from.c_str(), bytes); error != 0) return error;
  WriteResult result = replace_file(to, bytes, from);
  return result.status == WriteStatus::kWritten ? 0 : system_error_of(result);
}

// The journal's text and owner, read through one descriptor so that both are of one file.
StepResult read_journal(std::string& text, uid_t& owner) {
  int fd = ::open(kJournalName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat st {};
  if (fd < 0) {
    int error = errno;
    if (::lstat(kJournalName, &st) == 0 && !S_ISREG(st.st_mode)) {
      return StepFailure{kJournalName, error, kind_of(st.st_mode)};
    }
    return failed(kJournalName, error);
  }
  StepResult failure;
  if (::fstat(fd, &st) != 0) {
    failure = failed(kJournalName, errno);
  } else if (!S_ISREG(st.st_mode)) {
    failure = StepFailure{kJournalName, EPERM, kind_of(st.st_mode)};
  } else {
    owner = st.st_uid;
    if (trusted_owner(owner)) {
      if (int error = read_fd(fd, text); error != 0) failure = failed(kJournalName, error);
    }
  }
  ::close(fd);
  return failure;
}

// Last month's file set aside that no journal lists: killed before its journal was written,
// or (the system having lost names it had not yet flushed) after the journal went. A link of
// the file still in place goes; one of a file already replaced becomes the backup.
Recovery settle_stray_set_asides() {
  Recovery recovery;
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    std::string aside = set_aside_name(batch);
    struct stat st {};
    if (::lstat(aside.c_str(), &st) != 0) continue;
    // Anything else at the name is not of a run of the caller's, and stays for its owner.
    if (!S_ISREG(st.st_mode) || !trusted_owner(st.st_uid)) continue;
    if (same_file(aside, fon_file_name(batch))) {
      if (recovery.what == Recovered::kNothing) recovery.what = Recovered::kUndone;
      if (::unlink(aside.c_str()) != 0) return {recovery.what, failed(aside, errno)};
      continue;
    }
    recovery.what = Recovered::kFinished;
    if (StepResult failure = rename_step(aside, backup_name(batch))) {
      return {recovery.what, failure};
    }
  }
  return recovery;
}

}  // namespace

int sync_directory(const char* path) {
  int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

StepResult make_gone_notes_folder(const MonthPlan& plan) {
  bool needed = false;
  for (const NoteMove& move : plan.moves) needed = needed || !move.to;
  if (!needed) return std::nullopt;
  if (::mkdir(kGoneNotesFolder, 0777) != 0 && errno != EEXIST) {
    return failed(kGoneNotesFolder, errno);
  }
  // Made now or found, it must be the caller's own: notes moved into a link or another user's
  // folder would be theirs to read or take.
  StepResult failure;
  int fd = open_gone_notes_folder(failure);
  if (fd >= 0) ::close(fd);
  return failure;
}
StepResult set_aside_old_files(const MonthJournal& journal) {
  for (std::uint8_t batch : journal.set_aside) {
    std::string from = fon_file_name(batch);
    std::string to = set_aside_name(batch);
    if (::link(from.c_str(), to.c_str()) == 0) continue;
    int error = errno;
    if (error == EPERM || error == EOPNOTSUPP || error == EMLINK) error = copy_aside(from, to);
    if (error != 0) return failed(from, error);
  }
  return std::nullopt;
}

StepResult begin_journal(MonthJournal& journal) {
  journal.set_aside_files.clear();
  for (std::uint8_t batch : journal.set_aside) {
    std::string aside = set_aside_name(batch);
    FileNumber file = file_at(aside);
    if (file == 0) return failed(aside, ENOENT);
    journal.set_aside_files.push_back(file);
  }
  // A moving note is the same file under each of its names.
  for (NoteRename& r : journal.renames) {
    if (is_placing(r)) {
      auto clearing = std::find_if(journal.renames.begin(), journal.renames.end(),
                                   [&](const NoteRename& c) { return c.to == r.from; });
      r.note = clearing == journal.renames.end() ? 0 : clearing->note;
      continue;
    }
    r.note = file_at(r.from);
    if (r.note == 0) return failed(r.from, ENOENT);
  }
  // The set-aside links and the journal are flushed together, before anything of the set
  // changes.
  WriteResult written = replace_file(kJournalName, journal_text(journal));
  if (written.status != WriteStatus::kWritten) {
    return failed(kJournalName, system_error_of(written));
  }
  return sync_step(".");
}

StepResult clear_note_names(const MonthJournal& journal) {
  int folder = -1;
  StepResult failure;
  const std::string_view folder_prefix = std::string_view(kGoneNotesFolder);
  for (const NoteRename& r : journal.renames) {
    if (is_placing(r)) continue;
    if (!r.to.starts_with(folder_prefix)) {
      failure = rename_step(r.from, r.to);
    } else if (folder >= 0 || (folder = open_gone_notes_folder(failure)) >= 0) {
      // Through the folder as opened: a link put at its name since is never followed.
      std::string inside = r.to.substr(folder_prefix.size() + 1);
      if (::renameat(AT_FDCWD, r.from.c_str(), folder, inside.c_str()) != 0) {
        failure = failed(r.from, errno);
      }
    }
    if (failure) break;
  }
  if (folder >= 0) ::close(folder);
  return failure;
}

StepResult flush_new_names(const MonthJournal& journal) {
  // Once a step of finishing may be on the disk, so is every step before it: a later run that
  // finds any of them finds the month in place.
  return sync_both(journal);
}

StepResult finish_month(const MonthJournal& journal) {
  for (const NoteRename& r : journal.renames) {
    // A note already at its new name has left its hidden one.
    // Another file under the hidden name is not the note, whoever put it there.
    if (!is_placing(r) || file_at(r.from) != r.note) continue;
    if (StepResult failure = rename_keeping(r.from, r.to)) return failure;
  }
  for (std::uint8_t batch : journal.set_aside) {
    std::string aside = set_aside_name(batch);
    if (!exists(aside)) continue;
    if (StepResult failure = rename_step(aside, backup_name(batch))) return failure;
  }
  // Not flushed: a backup whose name the system loses is a set-aside file without a journal,
  // which the next run settles the same way.
  if (::unlink(kJournalName) != 0 && errno != ENOENT) return failed(kJournalName, errno);
  return std::nullopt;
}

bool month_in_place(const MonthJournal& journal) {
  for (std::uint8_t batch : journal.created) {
    if (!exists(fon_file_name(batch))) return false;
  }
  for (std::size_t k = 0; k < journal.set_aside.size(); ++k) {
    std::uint8_t batch = journal.set_aside[k];
    bool retired = std::ranges::find(journal.retired, batch) != journal.retired.end();
    FileNumber now = file_at(fon_file_name(batch));
    // Undoing puts last month's file back under its name, so it is never taken for the new one.
    if (retired ? now != 0 : (now == 0 || now == journal.set_aside_files.at(k))) return false;
  }
  // Finishing may put another note under a note's old name, never the note itself.
  return std::ranges::none_of(journal.renames, [](const NoteRename& r) {
    return !is_placing(r) && file_at(r.from) == r.note;
  });
}

StepResult undo_month(const MonthJournal& journal) {
  // Before the journal's second name no note has reached its new name, so a rename is done
  // exactly where its old name is gone and its new one is there.
  for (std::size_t k = journal.renames.size(); k-- > 0;) {
    const NoteRename& r = journal.renames[k];
    if (is_placing(r) || exists(r.from) || file_at(r.to) != r.note) continue;
    if (StepResult failure = rename_keeping(r.to, r.from)) return failure;
  }
  for (std::uint8_t batch : journal.created) {
    std::string path = fon_file_name(batch);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return failed(path, errno);
  }
  for (std::uint8_t batch : journal.set_aside) {
    std::string aside = set_aside_name(batch);
    std::string path = fon_file_name(batch);
    if (!exists(aside)) continue;
    // A rename onto another link of the same file would leave both names.
    if (same_file(aside, path)) {
      if (::unlink(aside.c_str()) != 0) return failed(aside, errno);
    } else if (StepResult failure = rename_step(aside, path)) {
      return failure;
    }
  }
  if (StepResult failure = sync_both(journal)) return failure;
  if (::unlink(kJournalName) != 0 && errno != ENOENT) return failed(kJournalName, errno);
  return sync_step(".");
}

Recovery recover_month() {
  Recovery recovery;
  if (!exists(kJournalName)) return settle_stray_set_asides();
  std::string text;
  uid_t owner = 0;
  if (StepResult failure = read_journal(text, owner)) return {Recovered::kNothing, failure};
  if (!trusted_owner(owner)) return {Recovered::kNothing, std::nullopt, owner};
  std::optional<MonthJournal> journal = parse_journal(text);
  if (!journal) return {Recovered::kNothing, failed(kJournalName, EBADMSG)};
  for (std::size_t k = 0; k < journal->set_aside.size(); ++k) {
    if (StepResult failure = check_set_aside(set_aside_name(journal->set_aside[k]),
                                             journal->set_aside_files.at(k))) {
      return {Recovered::kNothing, failure};
    }
  }
  bool finishing = month_in_place(*journal);
  recovery.what = finishing ? Recovered::kFinished : Recovered::kUndone;
  recovery.failure = finishing ? finish_month(*journal) : undo_month(*journal);
  return recovery;
}

}  // namespace zeblo
