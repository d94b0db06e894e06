#pragma once

#include <chrono>
#include <clocale>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "toolkit/directory_listing.h"
#include "toolkit/event.h"
#include "toolkit/text_screen.h"

namespace zeblo::test {

// Hands the pickers a fixed list of events and keeps every screen they presented. When the
// script runs out it answers an abort as from a terminal that went away, so a test that
// expects more input fails instead of hanging. Its clock starts at 0 and each event comes a
// second after the one before, unless the test says otherwise with come_after.
class ScriptedTerminal final : public Terminal {
 public:
  explicit ScriptedTerminal(std::vector<Event> events) : events_(events.begin(), events.end()) {
    previous_ = active_terminal;
    active_terminal = this;
  }
  ~ScriptedTerminal() override { active_terminal = previous_; }
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  void present(const TextScreen& screen) override { presented.push_back(screen); }
  void repaint(const TextScreen& screen) override { repainted.push_back(screen); }
  Event next_event() override {
    if (events_.empty()) return aborted(AbortCause::kHangUp);
    auto gap = gaps_.find(handed_++);
    clock_ += gap == gaps_.end() ? std::chrono::seconds(1) : gap->second;
    Event e = events_.front();
    events_.pop_front();
    return e;
  }
  std::chrono::milliseconds now() override { return clock_; }
  bool script_done() const { return events_.empty(); }

  // The event at index (from 0) comes this long after the one before it.
  void come_after(std::size_t index, std::chrono::milliseconds gap) { gaps_[index] = gap; }

  std::vector<TextScreen> presented;  // what the screen showed before each event was read
  std::vector<TextScreen> repainted;  // what was drawn anew, cell by cell

 private:
  std::deque<Event> events_;
  std::map<std::size_t, std::chrono::milliseconds> gaps_;
  std::size_t handed_ = 0;
  std::chrono::milliseconds clock_{0};
  Terminal* previous_ = nullptr;
};

// One entry of a fixed directory: a file, or (not regular) something else of that name.
struct FixedEntry {
  DirectoryEntry file;
  bool regular = true;
  bool read_only = false;
};

// A directory with fixed contents, put in place of the current one for the test's lifetime.
// Opening an entry fails with the error number open_errors gives it, if any.
class FixedDirectory final : public DirectorySource {
 public:
  FixedDirectory(std::optional<std::string> path, std::vector<FixedEntry> entries,
                 std::map<std::string, int> open_errors = {})
      : path_(std::move(path)), entries_(std::move(entries)), open_errors_(std::move(open_errors)) {
    previous_ = active_directory;
    active_directory = this;
  }
  ~FixedDirectory() override { active_directory = previous_; }
  FixedDirectory(const FixedDirectory&) = delete;
  FixedDirectory& operator=(const FixedDirectory&) = delete;

  std::optional<std::string> current_path() override { return path_; }
  bool read_files(const std::function<bool(std::string_view)>& wanted,
                  std::vector<DirectoryEntry>& files) override {
    for (const FixedEntry& e : entries_) {
      if (e.regular && wanted(e.file.name)) files.push_back(e.file);
    }
    return true;
  }
  bool read_only(const DirectoryEntry& file) override {
    ++read_only_asked;
    for (const FixedEntry& e : entries_) {
      if (e.file.name == file.name) return e.read_only;
    }
    return false;
  }
  int open_error(const std::string& name) override {
    auto it = open_errors_.find(name);
    return it == open_errors_.end() ? 0 : it->second;
  }

  int read_only_asked = 0;  // how often the picker asked

 private:
  std::optional<std::string> path_;
  std::vector<FixedEntry> entries_;
  std::map<std::string, int> open_errors_;
  DirectorySource* previous_ = nullptr;
};

inline FixedEntry file_entry(std::string name, std::uint64_t size = 1000) {
  FixedEntry e;
  e.file.name = std::move(name);
  e.file.size = size;
  e.file.modified = 609984000;  // 1989-05-01 00:00 UTC
  return e;
}

// The locale's character type (LC_CTYPE) for the test's lifetime, as the user's would be: what
// the screen shows depends on it.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, name);
  }
  ~ScopedLocale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  std::string previous_;
};

// Row text without its trailing spaces.
inline std::string screen_row(const TextScreen& screen, int row) {
  std::string text = row_text(screen, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace zeblo::test
