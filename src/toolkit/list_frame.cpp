/*
 * Works out which entry a mouse cell hits and where scrolling must start, and writes, saves and
 * restores the hint row.
 */
#include "toolkit/list_frame.h"

#include <algorithm>

#include "toolkit/screen_ops.h"

namespace zeblo {

ListFrame frame_of(int left, int top, int width, int rows) {
  return {left, top, left + width - 1, top + rows + 1, rows};
}

int entry_at(const ListFrame& frame, const Event& e, int first, int count, int columns) {
  if (e.col <= frame.left || e.col >= frame.right || e.row <= frame.top || e.row >= frame.bottom) {
    return -1;
  }
  // With 78 inner cells and 5 columns each is 15 wide, so offset 75 gives column 5, rejected
  // below; more columns than cells would divide by zero.
  int column = (e.col - frame.left - 1) / (frame.inner() / columns);
  int index = first + (e.row - frame.top - 1) * columns + column;
  return column < columns && index < count ? index : -1;
}

int first_in_view(const ListFrame& frame, int first, int highlighted, int count, int columns) {
  first = std::clamp(first, 0, std::max(0, count - 1));
  int row_of_highlight = highlighted / columns;
  // With 8 rows, 5 columns, first 0 and highlight 42 (row 8), the range is 1 to 8, so entry 5
  // leads.
  int first_row =
      std::clamp(first / columns, std::max(0, row_of_highlight - frame.rows + 1), row_of_highlight);
  return first_row * columns;
}

void show_hint(std::string_view text, std::uint8_t text_attr, std::uint8_t blank_attr) {
  // Clearing afterwards would wipe the text.
  CLEARLINE(kHintRow, blank_attr & 15, blank_attr >> 4);
  WRITEAT(1, kHintRow, text_attr & 15, text_attr >> 4, text);
}

UnderHint::UnderHint() : under_(the_screen().cells[kHintRow - 1]) {}

void UnderHint::put_back() const {
  the_screen().cells[kHintRow - 1] = under_;
}

}  // namespace zeblo
