#include "convert/month_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>

#include "convert/file_replacement.h"

namespace zeblo {

namespace {

constexpr std::string_view kHeader = "zeblo month journal 2";
constexpr std::string_view kEnd = "end";
constexpr std::string_view kMovingEnd = ".moving";

std::string moving_name(const NoteFile& note) {
  return "." + note_file_name(note.batch, note.number) + std::string(kMovingEnd);
}

std::string gone_note_name(const NoteFile& note) {
  return std::string(kGoneNotesFolder) + "/" + note_file_name(note.batch, note.number);
}

// Only the names a run renames: a journal cannot move anything else.
bool is_journal_name(std::string_view name) {
  std::string_view folder = kGoneNotesFolder;
  if (name.starts_with(folder) && name.size() > folder.size() && name[folder.size()] == '/') {
    return parse_note_file_name(name.substr(folder.size() + 1)).has_value();
  }
  if (name.starts_with('.') && name.ends_with(kMovingEnd)) {
    name.remove_prefix(1);
    name.remove_suffix(kMovingEnd.size());
  }
  return parse_note_file_name(name).has_value();
}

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

// A copy where the file system has no hard links (FAT): the same bytes and access.
int copy_aside(const std::string& from, const std::string& to) {
  int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::string bytes;
  int error = 0;
  char buffer[8192];
  while (error == 0) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (error != 0) return error;
  WriteResult result = replace_file(to, bytes, from);
  return result.status == WriteStatus::kWritten ? 0 : system_error_of(result);
}

// A batch's digit at the start of text, taken from it.
std::optional<std::uint8_t> take_batch(std::string_view& text) {
  if (text.empty() || text[0] < '0' || text[0] >= static_cast<char>('0' + kMaxBatches)) return {};
  auto batch = static_cast<std::uint8_t>(text[0] - '0');
  text.remove_prefix(1);
  return batch;
}

// " NUMBER" ending text.
std::optional<FileNumber> take_file_number(std::string_view text) {
  FileNumber number = 0;
  if (text.size() < 2 || text[0] != ' ') return {};
  auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), number);
  if (error != std::errc{} || end != text.data() + text.size() || number == 0) return {};
  return number;
}

// Adds one step line of a journal; false for a line no journal holds.
bool take_step(std::string_view line, MonthJournal& journal) {
  std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  std::string_view word = line.substr(0, space);
  std::string_view rest = line.substr(space + 1);
  if (word == "aside" || word == "created" || word == "retired") {
    std::optional<std::uint8_t> batch = take_batch(rest);
    if (!batch) return false;
    if (word == "aside") {
      std::optional<FileNumber> file = take_file_number(rest);
      if (!file) return false;
      journal.set_aside.push_back(*batch);
      journal.set_aside_files.push_back(*file);
      return true;
    }
    (word == "created" ? journal.created : journal.retired).push_back(*batch);
    return rest.empty();
  }
  if (word != "rename") return false;
  std::size_t split = rest.find(' ');
  std::size_t last = rest.rfind(' ');
  if (split == std::string_view::npos || last == split) return false;
  std::string_view from = rest.substr(0, split);
  std::string_view to = rest.substr(split + 1, last - split - 1);
  std::optional<FileNumber> note = take_file_number(rest.substr(last));
  if (!note || !is_journal_name(from) || !is_journal_name(to)) return false;
  journal.renames.push_back({std::string(from), std::string(to), *note});
  return true;
}

std::optional<std::string> read_small_file(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(fd);
      if (got < 0) return std::nullopt;
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

// Last month's file set aside that no journal lists: killed before its journal was written,
// or (the system having lost names it had not yet flushed) after the journal went. A link of
// the file still in place goes; one of a file already replaced becomes the backup.
Recovery settle_stray_set_asides() {
  Recovery recovery;
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    std::string aside = set_aside_name(batch);
    if (!exists(aside)) continue;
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

std::string backup_name(std::uint8_t batch) {
  return "KORVANE" + std::to_string(batch) + ".BAK";
}

std::string set_aside_name(std::uint8_t batch) {
  return "." + fon_file_name(batch) + ".old";
}

std::vector<NoteRename> note_renames(std::span<const NoteMove> moves) {
  std::vector<NoteRename> renames;
  for (const NoteMove& move : moves) {
    if (!move.to)
      renames.push_back(
          {note_file_name(move.from.batch, move.from.number), gone_note_name(move.from)});
  }
  for (const NoteMove& move : moves) {
    if (move.to)
      renames.push_back(
          {note_file_name(move.from.batch, move.from.number), moving_name(move.from)});
  }
  for (const NoteMove& move : moves) {
    if (move.to)
      renames.push_back({moving_name(move.from), note_file_name(move.to->batch, move.to->number)});
  }
  return renames;
}

std::string journal_text(const MonthJournal& journal) {
  std::string text(kHeader);
  text += '\n';
  for (std::size_t k = 0; k < journal.set_aside.size(); ++k) {
    FileNumber file = k < journal.set_aside_files.size() ? journal.set_aside_files[k] : 0;
    text += "aside " + std::to_string(journal.set_aside[k]) + " " + std::to_string(file) + "\n";
  }
  for (std::uint8_t batch : journal.retired) text += "retired " + std::to_string(batch) + "\n";
  for (std::uint8_t batch : journal.created) text += "created " + std::to_string(batch) + "\n";
  for (const NoteRename& r : journal.renames) {
    text += "rename " + r.from + " " + r.to + " " + std::to_string(r.note) + "\n";
  }
  text += kEnd;
  text += '\n';
  return text;
}

std::optional<MonthJournal> parse_journal(std::string_view text) {
  MonthJournal journal;
  bool header = false;
  bool ended = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos || ended) return std::nullopt;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
    } else if (line == kEnd) {
      ended = true;
    } else if (!take_step(line, journal)) {
      return std::nullopt;
    }
  }
  if (!ended) return std::nullopt;
  return journal;
}

int sync_directory(const char* path) {
  int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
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
  for (const NoteRename& r : journal.renames) {
    if (is_placing(r)) continue;
    if (StepResult failure = rename_step(r.from, r.to)) return failure;
  }
  return std::nullopt;
}

StepResult flush_new_names(const MonthJournal& journal) {
  // Once a step of finishing may be on the disk, so is every step before it: a later run that
  // finds any of them finds the month in place.
  return sync_both(journal);
}

StepResult finish_month(const MonthJournal& journal) {
  for (const NoteRename& r : journal.renames) {
    // A note already at its new name has left its hidden one.
    if (!is_placing(r) || !exists(r.from)) continue;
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
    if (is_placing(r) || exists(r.from) || !exists(r.to)) continue;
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
  std::optional<std::string> text = read_small_file(kJournalName);
  std::optional<MonthJournal> journal;
  if (text) journal = parse_journal(*text);
  if (!journal) {
    return {Recovered::kNothing, failed(kJournalName, text ? EBADMSG : EIO)};
  }
  bool finishing = month_in_place(*journal);
  recovery.what = finishing ? Recovered::kFinished : Recovered::kUndone;
  recovery.failure = finishing ? finish_month(*journal) : undo_month(*journal);
  return recovery;
}

}  // namespace zeblo
