#include "toolkit/pick_list.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/outside_text.h"
#include "toolkit/key_bindings.h"
#include "toolkit/screen_ops.h"

namespace zeblo {

L_DISPLAY LTTT;
std::uint8_t L_PICK = 0;
Event L_CHAR;
std::array<bool, 256> L_PICKS{};

namespace {

constexpr int kMaxRows = 10;
constexpr int kDefaultTop = 7;
constexpr char32_t kMark = U'√';
// Row 25 while a list is open. Esc is left out: in a pick list it takes the entry as Enter does.
constexpr std::string_view kHint = "↑↓ move  Enter choose";
constexpr int kHintRow = 25;

struct Geometry {
  int left, top, right, bottom;
  int rows;         // entry rows shown
  int entry_width;  // cells of an entry's text
};

Geometry layout(const std::vector<std::string_view>& entries) {
  Geometry g{};
  std::size_t count = entries.size();
  g.rows = static_cast<int>(LTTT.LINES > 0 ? std::min<std::size_t>(LTTT.LINES, count)
                                           : std::min<std::size_t>(kMaxRows, count));
  int longest = 0;
  for (std::string_view e : entries) longest = std::max(longest, display_width(e));
  g.entry_width = LTTT.TOPICWIDTH > 0 ? LTTT.TOPICWIDTH : longest + 1;
  int width = g.entry_width + 6;
  if (LTTT.X == 0) {
    g.left = (kScreenColumns - width) / 2 + 1;
  } else {
    g.left = LTTT.LEFTSIDE ? LTTT.X : LTTT.X - width + 1;
  }
  g.right = g.left + width - 1;
  g.top = LTTT.Y == 0 ? kDefaultTop : LTTT.Y;
  g.bottom = g.top + g.rows + 1;
  return g;
}

void draw(const Geometry& g, const std::vector<std::string_view>& entries, int first,
          int highlighted) {
  CLEARTEXT(g.left, g.top, g.right, g.bottom, LTTT.body_attr & 15, LTTT.body_attr >> 4);
  draw_frame(g.left, g.top, g.right, g.bottom, LTTT.box_attr, LTTT.BOXTYPE);
  for (int r = 0; r < g.rows; ++r) {
    int index = first + r;
    int row = g.top + 1 + r;
    bool hi = index == highlighted;
    if (hi) {
      CLEARTEXT(g.left + 3, row, g.left + 4 + g.entry_width, row, LTTT.hi_attr & 15,
                LTTT.hi_attr >> 4);
    }
    if (L_PICKS[static_cast<std::size_t>(index) + 1]) {
      the_screen().put(g.left + 2, row, kMark, LTTT.mark_attr);
    }
    std::uint8_t attr = hi ? LTTT.hi_attr : LTTT.body_attr;
    WRITEAT(g.left + 4, row, attr & 15, attr >> 4, entries[static_cast<std::size_t>(index)]);
    if (hi) {
      the_screen().park_col = g.left + 4;
      the_screen().park_row = row;
    }
  }
}

void draw_hint() {
  CLEARLINE(kHintRow, LTTT.body_attr & 15, LTTT.body_attr >> 4);
  WRITEAT(1, kHintRow, LTTT.body_attr & 15, LTTT.body_attr >> 4, kHint);
}

// The entry under the mouse, or -1.
int entry_at(const Geometry& g, const Event& e, int first, int count) {
  if (e.col <= g.left || e.col >= g.right || e.row <= g.top || e.row >= g.bottom) return -1;
  int index = first + (e.row - g.top - 1);
  return index < count ? index : -1;
}

// Carries out what the event means for the list; true when the list closes.
bool apply(const Geometry& g, const Event& e, int entry_count, int first, int& highlighted) {
  switch (bound_action(kPickListBindings, e)) {
    case ListAction::kUp:
      highlighted = highlighted == 0 ? entry_count - 1 : highlighted - 1;
      return false;
    case ListAction::kDown:
      highlighted = highlighted == entry_count - 1 ? 0 : highlighted + 1;
      return false;
    case ListAction::kPrevious:
      highlighted = std::max(0, highlighted - 1);
      return false;
    case ListAction::kNext:
      highlighted = std::min(entry_count - 1, highlighted + 1);
      return false;
    case ListAction::kFirst:
      highlighted = 0;
      return false;
    case ListAction::kLast:
      highlighted = entry_count - 1;
      return false;
    case ListAction::kPoint:
      if (int at = entry_at(g, e, first, entry_count); at >= 0) highlighted = at;
      return false;
    case ListAction::kChoose: {
      if (e.type == EventType::kKey) return LTTT.end_on_enter;
      // A click chooses only the entry it falls on; anywhere else it does nothing.
      int at = entry_at(g, e, first, entry_count);
      if (at < 0 || !LTTT.end_on_left_button) return false;
      highlighted = at;
      return true;
    }
    case ListAction::kLeave:
      return LTTT.ALLOWESC;
    case ListAction::kToggle:
      if (LTTT.select_with_space && LTTT.ALLOWTOGGLE) {
        bool& mark = L_PICKS[static_cast<std::size_t>(highlighted) + 1];
        mark = !mark;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

void SHOW_LIST(std::span<const std::byte> list, std::size_t capacity, std::size_t count) {
  std::vector<std::string_view> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const std::byte* at = list.data() + i * (capacity + 1);
    std::size_t length = std::min(static_cast<std::size_t>(at[0]), capacity);
    entries.emplace_back(reinterpret_cast<const char*>(at + 1), length);
  }
  L_PICKS.fill(false);
  L_PICK = 0;
  L_CHAR = {};
  if (entries.empty()) return;

  const int entry_count = static_cast<int>(entries.size());
  const Geometry g = layout(entries);
  // The hint is the list's own: what was on its row comes back when the list closes.
  const auto under_hint = the_screen().cells[kHintRow - 1];
  draw_hint();
  int highlighted = 0;
  int first = 0;
  for (;;) {
    first = std::clamp(first, std::max(0, highlighted - g.rows + 1), highlighted);
    draw(g, entries, first, highlighted);
    Event e = show_and_wait();
    if (LTTT.HOOK != nullptr) LTTT.HOOK(e);
    if (e.type == EventType::kAbort || apply(g, e, entry_count, first, highlighted)) {
      L_CHAR = e;
      L_PICK = static_cast<std::uint8_t>(highlighted + 1);
      draw(g, entries, first, highlighted);
      the_screen().cells[kHintRow - 1] = under_hint;
      return;
    }
  }
}

}  // namespace zeblo
