#pragma once

#include <deque>
#include <string>
#include <vector>

#include "toolkit/directory_listing.h"
#include "toolkit/event.h"
#include "toolkit/text_screen.h"

namespace zeblo::test {

// Hands the pickers a fixed list of events and keeps every screen they presented. When the
// script runs out it answers ABORT with exit code 99, so a test that expects more input fails
// instead of hanging.
class ScriptedTerminal final : public TERMINAL {
 public:
  explicit ScriptedTerminal(std::vector<Event> events) : events_(events.begin(), events.end()) {
    previous_ = ACTIVE_TERMINAL;
    ACTIVE_TERMINAL = this;
  }
  ~ScriptedTerminal() override { ACTIVE_TERMINAL = previous_; }
  ScriptedTerminal(const ScriptedTerminal&) = delete;
  ScriptedTerminal& operator=(const ScriptedTerminal&) = delete;

  void PRESENT(const TEXT_SCREEN& screen) override { presented.push_back(screen); }
  Event NEXT_EVENT() override {
    if (events_.empty()) return {EventType::ABORT, Key::NONE, 0, 0, 0, 99};
    Event e = events_.front();
    events_.pop_front();
    return e;
  }
  bool script_done() const { return events_.empty(); }

  std::vector<TEXT_SCREEN> presented;  // what the screen showed before each event was read

 private:
  std::deque<Event> events_;
  TERMINAL* previous_ = nullptr;
};

// A directory with fixed contents, put in place of the current one for the test's lifetime.
class FixedDirectory final : public DIRECTORY_SOURCE {
 public:
  FixedDirectory(std::optional<std::string> path, std::vector<DIRECTORY_ENTRY> entries)
      : path_(std::move(path)), entries_(std::move(entries)) {
    previous_ = ACTIVE_DIRECTORY;
    ACTIVE_DIRECTORY = this;
  }
  ~FixedDirectory() override { ACTIVE_DIRECTORY = previous_; }
  FixedDirectory(const FixedDirectory&) = delete;
  FixedDirectory& operator=(const FixedDirectory&) = delete;

  std::optional<std::string> CURRENT_PATH() override { return path_; }
  bool READ_ENTRIES(std::vector<DIRECTORY_ENTRY>& entries) override {
    entries = entries_;
    return true;
  }

 private:
  std::optional<std::string> path_;
  std::vector<DIRECTORY_ENTRY> entries_;
  DIRECTORY_SOURCE* previous_ = nullptr;
};

inline DIRECTORY_ENTRY FILE_ENTRY(std::string name, std::uint64_t size = 1000) {
  DIRECTORY_ENTRY e;
  e.name = std::move(name);
  e.regular = true;
  e.size = size;
  e.modified = 609984000;  // 1989-05-01 00:00 UTC
  return e;
}

// Row text without its trailing spaces.
inline std::string ROW(const TEXT_SCREEN& screen, int row) {
  std::string text = ROW_TEXT(screen, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace zeblo::test
