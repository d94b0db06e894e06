#include "toolkit/text_screen.h"

#include "base/utf8.h"

namespace zeblo {

TextScreen the_screen;

std::string row_text(const TextScreen& screen, int row) {
  std::string out;
  for (const Cell& cell : screen.cells[row - 1]) append_utf8(out, cell.ch);
  return out;
}

}  // namespace zeblo
