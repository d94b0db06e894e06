#include "toolkit/text_screen.h"

#include "base/utf8.h"

namespace zeblo {

TextScreen& the_screen() {
  // On the heap, and only once something draws: as a static object its 16 KiB of blank cells
  // would lie in the program's initialised data, mapped into every command-line run. It lives
  // until the program ends.
  static auto* const screen = new TextScreen;
  return *screen;
}

void TextScreen::split_wide(int col, int row) {
  if (at(col, row).ch == kRightHalf && col > 1) {
    at(col - 1, row).ch = U' ';
  } else if (col < kScreenColumns && at(col + 1, row).ch == kRightHalf) {
    at(col + 1, row).ch = U' ';
  }
}

void TextScreen::put(int col, int row, char32_t ch, std::uint8_t attr, int width) {
  int last = col + (width == 2 ? 1 : 0);
  if (col < 1 || last > kScreenColumns || row < 1 || row > kScreenRows) return;
  split_wide(col, row);
  if (last != col) split_wide(last, row);
  at(col, row) = {ch, attr};
  if (last != col) at(last, row) = {kRightHalf, attr};
}

std::string row_text(const TextScreen& screen, int row) {
  std::string out;
  for (const Cell& cell : screen.cells[row - 1]) {
    if (cell.ch != kRightHalf) append_utf8(out, cell.ch);
  }
  return out;
}

}  // namespace zeblo
