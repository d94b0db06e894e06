/*
 * Shows a framed, scrolling list on the text screen and blocks until it closes. SHOW_LIST turns
 * the packed strings into views, fixes the frame once through layout, then loops: scroll, draw,
 * wait for an event, and let apply move the highlight or end the loop. Settings come from the
 * global LTTT. Results go out through L_PICK, L_CHAR and L_PICKS, which the next call clears, so a
 * caller must read them first.
 */
#include "toolkit/pick_list.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/outside_text.h"
#include "toolkit/key_bindings.h"
#include "toolkit/list_frame.h"
#include "toolkit/list_input.h"
#include "toolkit/screen_ops.h"

namespace zeblo {

L_DISPLAY LTTT;
std::uint8_t L_PICK = 0;
Event L_CHAR;
std::array<bool, 256> L_PICKS{};

namespace {

constexpr int kMaxRows = 10;
constexpr int kDefaultTop = 7;
constexpr int kOneColumn = 1;  // a pick list has its entries one under another
constexpr char32_t kMark = U'√';
// Row 25 while a list is open. Esc is left out: in a pick list it takes the entry as Enter does.
constexpr std::string_view kHint = "↑↓ move  Enter choose";

struct Geometry : ListFrame {
  int entry_width = 0;  // cells of an entry's text
};

Geometry layout(const std::vector<std::string_view>& entries) {
  std::size_t count = entries.size();
  auto rows = static_cast<int>(LTTT.LINES > 0 ? std::min<std::size_t>(LTTT.LINES, count)
                                              : std::min<std::size_t>(kMaxRows, count));
  int longest = 0;
  for (std::string_view e : entries) longest = std::max(longest, display_width(e));
  int entry_width = LTTT.TOPICWIDTH > 0 ? LTTT.TOPICWIDTH : longest + 1;
  // The six extra cells are two borders, a blank, the mark, and a blank on each side of the text.
  // A longest entry of 9 cells gives entry_width 10 and width 16, so a centred frame starts at (80
  // - 16) / 2 + 1 = 33.
  int width = entry_width + 6;
  int left = 0;
  if (LTTT.X == 0) {
    left = (kScreenColumns - width) / 2 + 1;
  } else {
    left = LTTT.LEFTSIDE ? LTTT.X : LTTT.X - width + 1;
  }
  return {frame_of(left, LTTT.Y == 0 ? kDefaultTop : LTTT.Y, width, rows), entry_width};
}

void draw(const Geometry& g, const std::vector<std::string_view>& entries, int first,
          int highlighted) {
  // The order counts: clearing covers the border cells too, so the frame must follow it, and the
  // highlight bar must precede the text it would wipe.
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

// Carries out the step in the list; true when the list closes.
bool apply(const ListStep& step, int entry_count, int& highlighted) {
  switch (step.action) {
    case ListAction::kUp:
      // kUp and kDown wrap round the ends, while kPrevious and kNext stop there: from entry 0 of
      // 5, kUp goes to 4 and kPrevious stays at 0.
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
      highlighted = step.entry;
      return false;
    case ListAction::kChoose:
      // A negative entry leaves the highlight as the choice; any other becomes the choice only if
      // end_on_left_button lets it close the list.
      if (step.entry < 0) return LTTT.end_on_enter;
      if (!LTTT.end_on_left_button) return false;
      highlighted = step.entry;
      return true;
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
    // A record takes capacity + 1 bytes: with capacity 20 the third starts at byte 42. Capping the
    // length keeps each view inside its own record.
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
  const UnderHint under_hint;
  show_hint(kHint, LTTT.body_attr, LTTT.body_attr);
  int highlighted = 0;
  int first = 0;
  ListInput input;
  for (;;) {
    first = first_in_view(g, first, highlighted, entry_count, kOneColumn);
    draw(g, entries, first, highlighted);
    Event e = show_and_wait();
    if (LTTT.HOOK != nullptr) LTTT.HOOK(e);
    // An abort closes the list whatever LTTT says and skips apply, so L_PICK then holds just the
    // last highlight; callers tell the cases apart by L_CHAR.
    if (e.type == EventType::kAbort ||
        apply(input.step(e, kPickListBindings, {g, first, entry_count, kOneColumn}), entry_count,
              highlighted)) {
      L_CHAR = e;
      L_PICK = static_cast<std::uint8_t>(highlighted + 1);
      draw(g, entries, first, highlighted);
      under_hint.put_back();
      return;
    }
  }
}

}  // namespace zeblo
