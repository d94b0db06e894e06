#include "toolkit/directory_picker.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <new>
#include <vector>

#include "toolkit/directory_listing.h"
#include "toolkit/screen_ops.h"

namespace zeblo {

DIRDISPLAY DTTT;
Event D_CHAR;

namespace {

constexpr int FRAME_WIDTH = 55;
constexpr int DEFAULT_ROWS = 8;
constexpr int DEFAULT_TOP = 5;
constexpr int NAME_WIDTH = 20;

struct Geometry {
  int left, top, right, bottom, rows;
  int inner() const { return right - left - 1; }
};

Geometry LAYOUT() {
  Geometry g{};
  g.rows = DTTT.ROWS > 0 ? DTTT.ROWS : DEFAULT_ROWS;
  g.left = DTTT.TOPX > 0 ? DTTT.TOPX : (SCREEN_COLUMNS - FRAME_WIDTH) / 2 + 1;
  g.right = g.left + FRAME_WIDTH - 1;
  g.top = DTTT.TOPY > 0 ? DTTT.TOPY : DEFAULT_TOP;
  g.bottom = g.top + g.rows + 1;
  return g;
}

// The text cut to width characters, with a visible mark where it was cut.
std::string FIT(std::string_view text, int width, bool keep_end = false) {
  std::vector<char32_t> chars = DISPLAY_CHARS(text);
  auto size = static_cast<int>(chars.size());
  if (size > width) {
    if (keep_end) {
      chars.erase(chars.begin(), chars.begin() + (size - width + 1));
      chars.insert(chars.begin(), U'…');
    } else {
      chars.resize(static_cast<std::size_t>(width - 1));
      chars.push_back(U'…');
    }
  }
  std::string out;
  for (char32_t ch : chars) APPEND_UTF8(out, ch);
  return out + std::string(static_cast<std::size_t>(std::max(0, width - size)), ' ');
}

std::string DETAILS_LINE(const DIRECTORY_ENTRY& e) {
  char size[16];
  char stamp[24];
  std::snprintf(size, sizeof size, "%9llu", static_cast<unsigned long long>(e.size));
  std::tm local{};
  localtime_r(&e.modified, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M", &local);
  // Only R exists here; H, S and A stay blank.
  return " " + FIT(e.name, NAME_WIDTH) + " " + size + " " + stamp + " " +
         (e.read_only ? "R   " : "    ");
}

// Columns of entries: the details take a whole row.
int COLUMNS() {
  return DTTT.SHOWDETAILS ? 1 : std::max(1, DTTT.COLSWIDE);
}

struct Picker {
  Geometry g = LAYOUT();
  std::string title;
  const std::vector<DIRECTORY_ENTRY>& files;
  int highlighted = 0;
  int first = 0;  // first entry shown

  int column_width() const { return g.inner() / COLUMNS(); }
  int page() const { return g.rows * COLUMNS(); }
  int count() const { return static_cast<int>(files.size()); }

  void DRAW_BOX() const {
    CLEARTEXT(g.left, g.top, g.right, g.bottom, DTTT.BODYATTR & 15, DTTT.BODYATTR >> 4);
    DRAW_FRAME(g.left, g.top, g.right, g.bottom, DTTT.BOXATTR, DTTT.BOXTYPE);
    std::string shown = " " + FIT(title, g.inner() - 4, true);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    WRITEAT(g.left + 2, g.top, DTTT.BOXATTR & 15, DTTT.BOXATTR >> 4, shown + " ");
  }

  void DRAW() {
    DRAW_BOX();
    first = std::clamp(first, 0, std::max(0, count() - 1));
    // Keep the highlight in view, a whole row of columns at a time.
    int cols = COLUMNS();
    int row_of_highlight = highlighted / cols;
    int first_row =
        std::clamp(first / cols, std::max(0, row_of_highlight - g.rows + 1), row_of_highlight);
    first = first_row * cols;
    for (int i = 0; i < page() && first + i < count(); ++i) {
      int index = first + i;
      int col = g.left + 1 + (i % cols) * column_width();
      int row = g.top + 1 + i / cols;
      std::uint8_t attr = index == highlighted ? DTTT.HIATTR : DTTT.BODYATTR;
      const DIRECTORY_ENTRY& file = files[static_cast<std::size_t>(index)];
      std::string text =
          DTTT.SHOWDETAILS ? DETAILS_LINE(file) : " " + FIT(file.name, column_width() - 2) + " ";
      WRITEAT(col, row, attr & 15, attr >> 4, text);
    }
  }

  // The entry under the mouse, or -1.
  int ENTRY_AT(const Event& e) const {
    if (e.col <= g.left || e.col >= g.right || e.row <= g.top || e.row >= g.bottom) return -1;
    int i = (e.row - g.top - 1) * COLUMNS() + (e.col - g.left - 1) / column_width();
    int index = first + i;
    return (e.col - g.left - 1) / column_width() < COLUMNS() && index < count() ? index : -1;
  }

  void MOVE_TO(int index) { highlighted = std::clamp(index, 0, count() - 1); }
};

// Shows the message inside the frame and waits for a key or a button.
Event WAIT_FOR_ANY_KEY(const Geometry& g, const std::string& title) {
  std::vector<DIRECTORY_ENTRY> none;
  Picker picker{g, title, none};
  for (;;) {
    picker.DRAW_BOX();
    WRITEBETWEEN(g.left + 1, g.right - 1, g.top + 1 + (g.rows - 1) / 2, DTTT.BODYATTR & 15,
                 DTTT.BODYATTR >> 4, NO_FILES_FOUND);
    Event e = SHOW_AND_WAIT();
    if (e.type != EventType::MOUSE_MOVE && e.type != EventType::RESIZE) return e;
  }
}

}  // namespace

bool MASK_MATCHES(std::string_view mask, std::string_view name) {
  std::string pattern(mask);
  std::string file(name);
  if (::fnmatch(pattern.c_str(), file.c_str(), FNM_CASEFOLD) == 0) return true;
  bool any_extension = pattern.size() >= 2 && pattern.ends_with(".*");
  if (!any_extension || file.find('.') != std::string::npos) return false;
  pattern.resize(pattern.size() - 2);
  return ::fnmatch(pattern.c_str(), file.c_str(), FNM_CASEFOLD) == 0;
}

std::string DISPLAY_DIRECTORY(std::string_view MASK, std::int16_t& STATUS) {
  D_CHAR = {};
  std::optional<std::string> directory = ACTIVE_DIRECTORY->CURRENT_PATH();
  if (!directory) {
    STATUS = DIR_NO_DIRECTORY;
    return {};
  }
  std::vector<DIRECTORY_ENTRY> files;
  TEXT_SCREEN saved;
  try {
    std::vector<DIRECTORY_ENTRY> entries;
    if (!ACTIVE_DIRECTORY->READ_ENTRIES(entries)) {
      STATUS = DIR_NO_DIRECTORY;
      return {};
    }
    for (DIRECTORY_ENTRY& e : entries) {
      if (e.regular && !e.name.starts_with('.') && MASK_MATCHES(MASK, e.name)) {
        files.push_back(std::move(e));
      }
    }
    saved = SCREEN;
  } catch (const std::bad_alloc&) {
    STATUS = DIR_NO_MEMORY;
    return {};
  }

  std::string separator = directory->ends_with('/') ? "" : "/";
  std::string title = *directory + separator + std::string(MASK);
  Geometry g = LAYOUT();
  auto finish = [&](std::int16_t status, const Event& e, std::string chosen) {
    if (DTTT.RESTORESCREEN) SCREEN = saved;
    STATUS = status;
    D_CHAR = e;
    return chosen;
  };

  if (files.empty()) {
    Event e = WAIT_FOR_ANY_KEY(g, title);
    return finish(e.type == EventType::ABORT ? DIR_ABORTED : DIR_NO_FILES, e, {});
  }

  Picker picker{g, title, files};
  for (;;) {
    picker.DRAW();
    Event e = SHOW_AND_WAIT();
    const int h = picker.highlighted;
    switch (e.type) {
      case EventType::KEY:
        switch (e.key) {
          case Key::UP:
            picker.MOVE_TO(h - COLUMNS());
            break;
          case Key::DOWN:
            picker.MOVE_TO(h + COLUMNS());
            break;
          case Key::LEFT:
            picker.MOVE_TO(h - 1);
            break;
          case Key::RIGHT:
            picker.MOVE_TO(h + 1);
            break;
          case Key::PGUP:
            picker.MOVE_TO(h - picker.page());
            break;
          case Key::PGDN:
            picker.MOVE_TO(h + picker.page());
            break;
          case Key::HOME:
          case Key::CTRL_HOME:
            picker.MOVE_TO(0);
            break;
          case Key::END:
          case Key::CTRL_END:
            picker.MOVE_TO(picker.count() - 1);
            break;
          case Key::SPACE:
            if (DTTT.ALLOWTOGGLE) DTTT.SHOWDETAILS = !DTTT.SHOWDETAILS;
            break;
          case Key::ENTER:
            return finish(DIR_CHOSEN, e,
                          *directory + separator + files[static_cast<std::size_t>(h)].name);
          case Key::ESC:
            return finish(DIR_ESCAPED, e, {});
          default:
            break;
        }
        break;
      case EventType::MOUSE_MOVE:
        if (int at = picker.ENTRY_AT(e); at >= 0) picker.MOVE_TO(at);
        break;
      case EventType::MOUSE_LEFT: {
        int at = picker.ENTRY_AT(e);
        const DIRECTORY_ENTRY& file = files[static_cast<std::size_t>(at >= 0 ? at : h)];
        return finish(DIR_CHOSEN, e, *directory + separator + file.name);
      }
      case EventType::MOUSE_RIGHT:
        return finish(DIR_ESCAPED, e, {});
      case EventType::RESIZE:
        break;
      case EventType::ABORT:
        return finish(DIR_ABORTED, e, {});
    }
  }
}

}  // namespace zeblo
