#include "toolkit/pick_list.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "toolkit/screen_ops.h"

namespace zeblo {

L_DISPLAY LTTT;
std::uint8_t L_PICK = 0;
Event L_CHAR;
std::array<bool, 256> L_PICKS{};

namespace {

constexpr int MAX_ROWS = 10;
constexpr int DEFAULT_TOP = 7;
constexpr char32_t MARK = U'√';

struct Geometry {
  int left, top, right, bottom;
  int rows;         // entry rows shown
  int entry_width;  // cells of an entry's text
};

Geometry LAYOUT(const std::vector<std::string_view>& entries) {
  Geometry g{};
  std::size_t count = entries.size();
  g.rows = static_cast<int>(LTTT.LINES > 0 ? std::min<std::size_t>(LTTT.LINES, count)
                                           : std::min<std::size_t>(MAX_ROWS, count));
  int longest = 0;
  for (std::string_view e : entries) longest = std::max(longest, DISPLAY_WIDTH(e));
  g.entry_width = LTTT.TOPICWIDTH > 0 ? LTTT.TOPICWIDTH : longest + 1;
  int width = g.entry_width + 6;
  if (LTTT.X == 0) {
    g.left = (SCREEN_COLUMNS - width) / 2 + 1;
  } else {
    g.left = LTTT.LEFTSIDE ? LTTT.X : LTTT.X - width + 1;
  }
  g.right = g.left + width - 1;
  g.top = LTTT.Y == 0 ? DEFAULT_TOP : LTTT.Y;
  g.bottom = g.top + g.rows + 1;
  return g;
}

void DRAW(const Geometry& g, const std::vector<std::string_view>& entries, int first,
          int highlighted) {
  CLEARTEXT(g.left, g.top, g.right, g.bottom, LTTT.BODYATTR & 15, LTTT.BODYATTR >> 4);
  DRAW_FRAME(g.left, g.top, g.right, g.bottom, LTTT.BOXATTR, LTTT.BOXTYPE);
  for (int r = 0; r < g.rows; ++r) {
    int index = first + r;
    int row = g.top + 1 + r;
    bool hi = index == highlighted;
    if (hi) {
      CLEARTEXT(g.left + 3, row, g.left + 4 + g.entry_width, row, LTTT.HIATTR & 15,
                LTTT.HIATTR >> 4);
    }
    if (L_PICKS[static_cast<std::size_t>(index) + 1]) {
      SCREEN.AT(g.left + 2, row) = {MARK, LTTT.MARKATTR};
    }
    std::uint8_t attr = hi ? LTTT.HIATTR : LTTT.BODYATTR;
    WRITEAT(g.left + 4, row, attr & 15, attr >> 4, entries[static_cast<std::size_t>(index)]);
  }
}

// The entry under the mouse, or -1.
int ENTRY_AT(const Geometry& g, const Event& e, int first, int count) {
  if (e.col <= g.left || e.col >= g.right || e.row <= g.top || e.row >= g.bottom) return -1;
  int index = first + (e.row - g.top - 1);
  return index < count ? index : -1;
}

}  // namespace

void SHOW_LIST(std::span<const std::byte> LIST, std::size_t CAPACITY, std::size_t COUNT) {
  std::vector<std::string_view> entries;
  for (std::size_t i = 0; i < COUNT; ++i) {
    const std::byte* at = LIST.data() + i * (CAPACITY + 1);
    std::size_t length = std::min(static_cast<std::size_t>(at[0]), CAPACITY);
    entries.emplace_back(reinterpret_cast<const char*>(at + 1), length);
  }
  L_PICKS.fill(false);
  L_PICK = 0;
  L_CHAR = {};
  if (entries.empty()) return;

  const int count = static_cast<int>(entries.size());
  const Geometry g = LAYOUT(entries);
  int highlighted = 0;
  int first = 0;
  for (;;) {
    first = std::clamp(first, std::max(0, highlighted - g.rows + 1), highlighted);
    DRAW(g, entries, first, highlighted);
    Event e = SHOW_AND_WAIT();
    if (LTTT.HOOK != nullptr) LTTT.HOOK(e);
    bool close = false;
    switch (e.type) {
      case EventType::KEY:
        switch (e.key) {
          case Key::UP:
            highlighted = highlighted == 0 ? count - 1 : highlighted - 1;
            break;
          case Key::DOWN:
            highlighted = highlighted == count - 1 ? 0 : highlighted + 1;
            break;
          case Key::HOME:
          case Key::PGUP:
          case Key::CTRL_HOME:
            highlighted = 0;
            break;
          case Key::END:
          case Key::PGDN:
          case Key::CTRL_END:
            highlighted = count - 1;
            break;
          case Key::ENTER:
            close = LTTT.END_ON_ENTER;
            break;
          case Key::ESC:
            close = LTTT.ALLOWESC;
            break;
          case Key::SPACE:
            if (LTTT.SELECT_WITH_SPACE && LTTT.ALLOWTOGGLE) {
              bool& mark = L_PICKS[static_cast<std::size_t>(highlighted) + 1];
              mark = !mark;
            }
            break;
          default:
            break;
        }
        break;
      case EventType::MOUSE_MOVE:
        if (int at = ENTRY_AT(g, e, first, count); at >= 0) highlighted = at;
        break;
      case EventType::MOUSE_LEFT:
        if (int at = ENTRY_AT(g, e, first, count); at >= 0) highlighted = at;
        close = LTTT.END_ON_LEFT_BUTTON;
        break;
      case EventType::MOUSE_RIGHT:
        close = LTTT.ALLOWESC;
        break;
      case EventType::RESIZE:
        break;
      case EventType::ABORT:
        close = true;
        break;
    }
    if (close) {
      L_CHAR = e;
      L_PICK = static_cast<std::uint8_t>(highlighted + 1);
      DRAW(g, entries, first, highlighted);
      return;
    }
  }
}

}  // namespace zeblo
