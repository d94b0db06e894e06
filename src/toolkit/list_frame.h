#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "toolkit/event.h"
#include "toolkit/text_screen.h"

namespace zeblo {

// What the pick list and the directory picker share: the frame their entries sit in, which
// entry the mouse is on, how far the list scrolls to keep the highlight in view, and the row of
// key hints under it all.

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

// The buttons as a list has seen them go down and come up. The terminal's reports of motion
// may carry button bits that no press ever set (urxvt reports a plain move as a move with the
// left button down), so only the presses and releases themselves count: a release is a click
// after a press of that button since the list opened, and for the left button only on the
// entry the last report fell on. Any other release is taken as a move.
class MouseClicks {
 public:
  // The event as the list takes it; entry is the one under the mouse, or -1.
  Event taken(const Event& e, int entry);

 private:
  bool left_down_ = false;
  bool right_down_ = false;
  int last_entry_ = -1;  // under the last mouse report
};

// The screen's last row while a list is open: it shows the keys, or why a choice was refused.
// What was on it before comes back with put_back.
class HintRow {
 public:
  static constexpr int kRow = kScreenRows;

  HintRow();  // keeps the row as it is now
  // The text in text_attr on a row blanked in blank_attr.
  void show(std::string_view text, std::uint8_t text_attr, std::uint8_t blank_attr) const;
  void put_back() const;

 private:
  std::array<Cell, kScreenColumns> under_;
};

}  // namespace zeblo
