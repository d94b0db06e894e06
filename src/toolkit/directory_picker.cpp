#include "toolkit/directory_picker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "base/outside_text.h"
#include "base/utf8.h"
#include "base/wildcard.h"
#include "toolkit/directory_listing.h"
#include "toolkit/key_bindings.h"
#include "toolkit/list_frame.h"
#include "toolkit/list_input.h"
#include "toolkit/screen_ops.h"

namespace zeblo {

DIRDISPLAY DTTT;
Event directory_event;

namespace {

constexpr int kFrameWidth = 55;
constexpr int kDefaultRows = 8;
constexpr int kDefaultTop = 5;
constexpr int kNameWidth = 20;
constexpr std::string_view kHint =
    "↑↓ PgUp PgDn Home End move  Enter choose  Space details  Esc leave";

ListFrame layout() {
  return frame_of(DTTT.TOPX > 0 ? DTTT.TOPX : (kScreenColumns - kFrameWidth) / 2 + 1,
                  DTTT.TOPY > 0 ? DTTT.TOPY : kDefaultTop, kFrameWidth,
                  DTTT.ROWS > 0 ? DTTT.ROWS : kDefaultRows);
}

// Which part of a text too long for its place is kept.
enum class Keep { kStart, kEnd };

// The text in exactly width cells: padded with blanks, or cut with a visible mark where it was
// cut. A wide character that would straddle the cut goes with the part that is left out.
std::string fit(std::string_view text, int width, Keep keep = Keep::kStart) {
  std::vector<ShownChar> chars = shown_chars(text);
  int total = 0;
  for (const ShownChar& c : chars) total += c.width;
  if (total > width) {
    constexpr ShownChar kCutMark{U'…', 1};
    if (keep == Keep::kEnd) std::reverse(chars.begin(), chars.end());
    std::vector<ShownChar> kept;
    int used = 0;
    for (const ShownChar& c : chars) {
      if (used + c.width > width - kCutMark.width) break;
      kept.push_back(c);
      used += c.width;
    }
    kept.push_back(kCutMark);
    if (keep == Keep::kEnd) std::reverse(kept.begin(), kept.end());
    chars = std::move(kept);
  }
  std::string out;
  int used = 0;
  for (const ShownChar& c : chars) {
    append_utf8(out, c.ch);
    used += c.width;
  }
  return out + std::string(static_cast<std::size_t>(std::max(0, width - used)), ' ');
}

// Asked of the directory once, when the file is first shown.
bool is_read_only(DirectoryEntry& e) {
  if (!e.read_only) e.read_only = directory_source().read_only(e);
  return *e.read_only;
}

std::string details_line(DirectoryEntry& e) {
  char size[16];
  char stamp[24];
  std::snprintf(size, sizeof size, "%9llu", static_cast<unsigned long long>(e.size));
  std::tm local{};
  localtime_r(&e.modified, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", &local);
  // Only R exists here; H, S and A stay blank.
  return " " + fit(e.name, kNameWidth) + " " + size + " " + stamp + " " +
         (is_read_only(e) ? "R   " : "    ");
}

// Columns of entries: the details take a whole row.
int columns() {
  return DTTT.SHOWDETAILS ? 1 : std::max(1, DTTT.COLSWIDE);
}

struct Picker {
  Picker(const ListFrame& frame, std::string frame_title, std::vector<DirectoryEntry>& list)
      : g(frame), title(std::move(frame_title)), files(list) {}

  ListFrame g;
  std::string title;
  std::vector<DirectoryEntry>& files;
  int highlighted = 0;
  int first = 0;        // first entry shown
  std::string message;  // shown instead of the hint until the next key

  int column_width() const { return g.inner() / columns(); }
  int page() const { return g.rows * columns(); }
  int count() const { return static_cast<int>(files.size()); }

  void draw_box() const {
    CLEARTEXT(g.left, g.top, g.right, g.bottom, DTTT.body_attr & 15, DTTT.body_attr >> 4);
    draw_frame(g.left, g.top, g.right, g.bottom, DTTT.box_attr, DTTT.BOXTYPE);
    std::string shown = " " + fit(title, g.inner() - 4, Keep::kEnd);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    WRITEAT(g.left + 2, g.top, DTTT.box_attr & 15, DTTT.box_attr >> 4, shown + " ");
  }

  void draw() {
    draw_box();
    int cols = columns();
    first = first_in_view(g, first, highlighted, count(), cols);
    for (int i = 0; i < page() && first + i < count(); ++i) {
      int index = first + i;
      int col = g.left + 1 + (i % cols) * column_width();
      int row = g.top + 1 + i / cols;
      std::uint8_t attr = index == highlighted ? DTTT.hi_attr : DTTT.body_attr;
      DirectoryEntry& file = files[static_cast<std::size_t>(index)];
      std::string text =
          DTTT.SHOWDETAILS ? details_line(file) : " " + fit(file.name, column_width() - 2) + " ";
      WRITEAT(col, row, attr & 15, attr >> 4, text);
      if (index == highlighted) {
        the_screen().park_col = col + 1;
        the_screen().park_row = row;
      }
    }
    draw_hint();
  }

  void draw_hint() const {
    if (message.empty()) {
      show_hint(kHint, DTTT.body_attr, DTTT.body_attr);
    } else {
      show_hint(message, DTTT.message_attr, DTTT.body_attr);
    }
  }

  void move_to(int index) { highlighted = std::clamp(index, 0, count() - 1); }

  EntryPlaces places() const { return {g, first, count(), columns()}; }

  // Carries out the step in the list. Returns the status the picker closes with, or nothing
  // while it stays open.
  std::optional<std::int16_t> apply(const ListStep& step) {
    const int h = highlighted;
    switch (step.action) {
      case ListAction::kUp:
        move_to(h - columns());
        break;
      case ListAction::kDown:
        move_to(h + columns());
        break;
      case ListAction::kPrevious:
        move_to(h - 1);
        break;
      case ListAction::kNext:
        move_to(h + 1);
        break;
      case ListAction::kPageUp:
        move_to(h - page());
        break;
      case ListAction::kPageDown:
        move_to(h + page());
        break;
      case ListAction::kFirst:
        move_to(0);
        break;
      case ListAction::kLast:
        move_to(count() - 1);
        break;
      case ListAction::kPoint:
        move_to(step.entry);
        break;
      case ListAction::kChoose:
        if (step.entry >= 0) move_to(step.entry);  // a click, on the file it chooses
        return kDirChosen;
      case ListAction::kLeave:
        return kDirEscaped;
      case ListAction::kToggle:
        if (DTTT.ALLOWTOGGLE) DTTT.SHOWDETAILS = !DTTT.SHOWDETAILS;
        break;
      case ListAction::kIgnore:
        break;
    }
    return std::nullopt;
  }
};

// Shows the message inside the frame and waits for a key or a click anywhere.
Event wait_for_any_key(const ListFrame& g, const std::string& title) {
  std::vector<DirectoryEntry> none;
  Picker picker{g, title, none};
  ListInput input;
  for (;;) {
    picker.draw_box();
    WRITEBETWEEN(g.left + 1, g.right - 1, g.top + 1 + (g.rows - 1) / 2, DTTT.body_attr & 15,
                 DTTT.body_attr >> 4, kNoFilesFound);
    Event e = show_and_wait();
    switch (e.type) {
      case EventType::kResize:
        break;
      case EventType::kKey:
      case EventType::kWheelUp:
      case EventType::kWheelDown:
      case EventType::kAbort:
        return e;
      default:
        // A click anywhere, with either button, is a key too.
        switch (input.step(e, {}).action) {
          case ListAction::kChoose:
          case ListAction::kLeave:
            return e;
          default:
            break;
        }
    }
  }
}

// The regular, visible files of the directory that match the mask, in the order it yields
// them. Returns a status other than kDirChosen when there is no such list to show.
std::int16_t read_matching_files(std::string_view mask, std::vector<DirectoryEntry>& files) {
  auto wanted = [mask](std::string_view name) {
    return !name.starts_with('.') && wildcard_matches(mask, name, WildcardRules::kPickerMask);
  };
  try {
    if (!directory_source().read_files(wanted, files)) return kDirNoDirectory;
  } catch (const std::bad_alloc&) {
    return kDirNoMemory;
  }
  return kDirChosen;
}

}  // namespace

std::string DISPLAY_DIRECTORY(std::string_view mask, std::int16_t& status) {
  directory_event = {};
  std::optional<std::string> directory = directory_source().current_path();
  if (!directory) {
    status = kDirNoDirectory;
    return {};
  }
  std::vector<DirectoryEntry> files;
  if (std::int16_t problem = read_matching_files(mask, files); problem != kDirChosen) {
    status = problem;
    return {};
  }
  const TextScreen saved = the_screen();
  const UnderHint under_hint;

  std::string separator = directory->ends_with('/') ? "" : "/";
  std::string title = *directory + separator + std::string(mask);
  const ListFrame g = layout();
  auto finish = [&](std::int16_t outcome, const Event& e, std::string chosen) {
    if (DTTT.RESTORESCREEN) {
      the_screen() = saved;
    } else {
      under_hint.put_back();
    }
    status = outcome;
    directory_event = e;
    return chosen;
  };

  if (files.empty()) {
    Event e = wait_for_any_key(g, title);
    return finish(e.type == EventType::kAbort ? kDirAborted : kDirNoFiles, e, {});
  }

  Picker picker{g, title, files};
  ListInput input;
  for (;;) {
    picker.draw();
    Event e = show_and_wait();
    if (e.type == EventType::kAbort) return finish(kDirAborted, e, {});
    if (e.type != EventType::kMouseMove && e.type != EventType::kResize) picker.message.clear();
    std::optional<std::int16_t> closed =
        picker.apply(input.step(e, kDirectoryPickerBindings, picker.places()));
    if (!closed) continue;
    if (*closed != kDirChosen) return finish(*closed, e, {});
    const DirectoryEntry& file = files[static_cast<std::size_t>(picker.highlighted)];
    // Refused here, while another file can still be picked, rather than after the questions.
    if (int error = directory_source().open_error(file.name); error != 0) {
      picker.message = "Cannot read " + file.name + ": " + std::strerror(error);
      continue;
    }
    return finish(kDirChosen, e, *directory + separator + file.name);
  }
}

}  // namespace zeblo
