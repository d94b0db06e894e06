#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/last_month.h"
#include "convert/month_plan.h"

namespace zeblo {

// A run that carries last month over changes several names. It first writes down what it will
// change, in a hidden journal beside the files, with the file each name is to hold; killed
// half-way, the next run in the directory finds where each of those files is. Where every new
// file and note had reached its place, it finishes the set; anywhere else it undoes what the
// journal lists.
inline constexpr const char* kJournalName = ".KORVANE.KEEP";

// The folder beside the files where the notes of gone boards go, under their own names.
inline constexpr const char* kGoneNotesFolder = "KORVANE.OLD";

// "KORVANEn.BAK": last month's file as it was, one generation.
std::string backup_name(std::uint8_t batch);
// ".KORVANEn.FON.old": last month's file, linked aside until the run is done.
std::string set_aside_name(std::uint8_t batch);

// A file as the directory's file system numbers it (its inode): what a name holds, whatever
// became of the names around it.
using FileNumber = std::uint64_t;

struct NoteRename {
  std::string from;
  std::string to;
  FileNumber note = 0;  // the note file moved, once the journal is begun
  bool operator==(const NoteRename&) const = default;
};

struct MonthJournal {
  std::vector<std::uint8_t> set_aside;      // batches whose last month's file is linked aside
  std::vector<std::uint8_t> created;        // batches that had no file before the run
  std::vector<NoteRename> renames;          // in the order they are made
  std::vector<std::uint8_t> retired;        // of set_aside: files the new month no longer fills
  std::vector<FileNumber> set_aside_files;  // last month's files, as set_aside, once begun
  bool operator==(const MonthJournal&) const = default;
};

// The renames that carry out the moves without one note file ever replacing another: the
// gone boards' notes go first, then every moving note to a hidden name of its own, and from
// there to its new name.
std::vector<NoteRename> note_renames(std::span<const NoteMove> moves);

// What a run of the plan changes among the files found: the batches it sets aside, retires
// and creates, and the renames of the notes.
MonthJournal journal_for(const MonthPlan& plan, const LastMonthFiles& found);

std::string journal_text(const MonthJournal& journal);
// Nothing for a text that is not a whole journal, or that names a file no journal would.
std::optional<MonthJournal> parse_journal(std::string_view text);

}  // namespace zeblo
