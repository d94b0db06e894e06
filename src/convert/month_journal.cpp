/*
 * Lists what a run of a MonthPlan changes among the files, and turns that list into text and back;
 * no file is touched here. journal_for compares the files present with the planned ones and has
 * note_renames put the note moves in an order that can be followed step by step. It leaves the
 * file numbers unset, and they have to be filled in before journal_text, because parse_journal
 * refuses a 0. journal_text and parse_journal must change together; a text that breaks their
 * format gives no journal, not a part of one.
 */
#include "convert/month_journal.h"

#include <charconv>
#include <string>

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
  // The slash is required, so a longer name that merely begins like the folder does not count as
  // inside it.
  if (name.starts_with(folder) && name.size() > folder.size() && name[folder.size()] == '/') {
    return parse_note_file_name(name.substr(folder.size() + 1)).has_value();
  }
  if (name.starts_with('.') && name.ends_with(kMovingEnd)) {
    name.remove_prefix(1);
    name.remove_suffix(kMovingEnd.size());
  }
  return parse_note_file_name(name).has_value();
}

// A batch's digit at the start of text, taken from it.
std::optional<std::uint8_t> take_batch(std::string_view& text) {
  // One digit is read, so the format holds only while kMaxBatches is at most 10.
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
  // The number must fit its type and reach the end of text: " 12x" stops at the x and is refused.
  // 0 is what an unset number is written as.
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
      // Entry k of one vector belongs to entry k of the other, so both grow together.
      journal.set_aside.push_back(*batch);
      journal.set_aside_files.push_back(*file);
      return true;
    }
    (word == "created" ? journal.created : journal.retired).push_back(*batch);
    // On trailing text the batch is already in the journal; parse_journal then drops the whole
    // journal.
    return rest.empty();
  }
  if (word != "rename") return false;
  // For "A B 7" split is 1 and last is 3, so to has 3 - 1 - 1 = 1 character. The number keeps its
  // leading space, which take_file_number expects.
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
  // All sources must be hidden before one of them gets its new name. If notes 1 and 2 swap,
  // renaming 1 to 2 directly would replace note 2.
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

MonthJournal journal_for(const MonthPlan& plan, const LastMonthFiles& found) {
  MonthJournal journal;
  for (std::uint8_t batch = 0; batch < kMaxBatches; ++batch) {
    bool written = batch < plan.files.size();
    bool retired = is_retired(found.last, plan, batch);
    // A damaged file past the new set is present but neither written nor retired, so it is left
    // alone. A retired one is in set_aside as well.
    if (found.present[batch] && (written || retired)) journal.set_aside.push_back(batch);
    if (found.present[batch] && retired) journal.retired.push_back(batch);
    if (!found.present[batch] && written) journal.created.push_back(batch);
  }
  journal.renames = note_renames(plan.moves);
  return journal;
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
    // Refuses a last line cut before its line feed, and anything after the end line.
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
  // A text cut exactly between two lines shows only by the missing end line.
  if (!ended) return std::nullopt;
  return journal;
}

}  // namespace zeblo
