#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "toolkit/event.h"
#include "toolkit/text_screen.h"

namespace zeblo {

// What the pick list and the directory picker share: the frame their entries sit in, which
// entry the mouse is on, how far the list scrolls to keep the highlight in view, and the row of
// key hints under it all. What their input means is list_input.h.

struct ListFrame {
  int left = 0, top = 0, right = 0, bottom = 0;  // the frame's own cells
  int rows = 0;                                  // rows of entries inside it

  int inner() const { return right - left - 1; }
};

// The frame width cells wide with its top left corner at left and top and rows of entries
// inside.
ListFrame frame_of(int left, int top, int width, int rows);

// The index of the entry under the mouse, or -1 on the frame, outside it, past the last entry
// or beside the columns. Entries go left to right in columns of equal width, then down, from
// the entry first in the top left.
int entry_at(const ListFrame& frame, const Event& e, int first, int count, int columns);

// The first entry to show: first, moved as little as a whole row of columns at a time allows,
// so that highlighted is in view.
int first_in_view(const ListFrame& frame, int first, int highlighted, int count, int columns);

// The screen's last row while a list is open: it shows the keys, or why a choice was refused.
inline constexpr int kHintRow = kScreenRows;

// The text in text_attr on the hint row, blanked in blank_attr.
void show_hint(std::string_view text, std::uint8_t text_attr, std::uint8_t blank_attr);

// The hint row as it was when this was made, to put back when the list closes.
class UnderHint {
 public:
  UnderHint();
  void put_back() const;

 private:
  std::array<Cell, kScreenColumns> under_;
};

}  // namespace zeblo
