#include "toolkit/screen_ops.h"

#include <algorithm>

#include "toolkit/text_screen.h"

namespace zeblo {

namespace {

struct FrameChars {
  char32_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// The box characters of the two styles, in the order top left, top right, bottom left,
// bottom right, horizontal, vertical.
constexpr FrameChars FRAMES[] = {
    {U'┌', U'┐', U'└', U'┘', U'─', U'│'},
    {U'╔', U'╗', U'╚', U'╝', U'═', U'║'},
};

bool ON_SCREEN(int col, int row) {
  return col >= 1 && col <= SCREEN_COLUMNS && row >= 1 && row <= SCREEN_ROWS;
}

void PUT(int col, int row, char32_t ch, std::uint8_t attr) {
  if (ON_SCREEN(col, row)) SCREEN.AT(col, row) = {ch, attr};
}

void FILL(int left, int top, int right, int bottom, std::uint8_t attr) {
  for (int row = std::max(top, 1); row <= std::min(bottom, SCREEN_ROWS); ++row) {
    for (int col = std::max(left, 1); col <= std::min(right, SCREEN_COLUMNS); ++col) {
      SCREEN.AT(col, row) = {U' ', attr};
    }
  }
}

}  // namespace

void OFFCURSOR() {
  SCREEN.cursor_visible = false;
}

void ONCURSOR() {
  SCREEN.cursor_visible = true;
}

void CLEARTEXT(int left, int top, int right, int bottom, std::uint8_t fg, std::uint8_t bg) {
  FILL(left, top, std::min(right, SCREEN_COLUMNS), bottom, ATTRIBUTE(fg, bg));
}

void CLEARLINE(int row, std::uint8_t fg, std::uint8_t bg) {
  FILL(1, row, SCREEN_COLUMNS, row, ATTRIBUTE(fg, bg));
}

void DRAW_FRAME(int left, int top, int right, int bottom, std::uint8_t attr, std::uint8_t style) {
  if (style != SINGLE_FRAME && style != DOUBLE_FRAME) return;
  const FrameChars& f = FRAMES[style - 1];
  for (int col = left + 1; col < right; ++col) {
    PUT(col, top, f.horizontal, attr);
    PUT(col, bottom, f.horizontal, attr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    PUT(left, row, f.vertical, attr);
    PUT(right, row, f.vertical, attr);
  }
  PUT(left, top, f.top_left, attr);
  PUT(right, top, f.top_right, attr);
  PUT(left, bottom, f.bottom_left, attr);
  PUT(right, bottom, f.bottom_right, attr);
}

void MKWIN(int left, int top, int right, int bottom, std::uint8_t fg, std::uint8_t bg,
           std::uint8_t style) {
  std::uint8_t attr = ATTRIBUTE(fg, bg);
  FILL(left + 1, top + 1, right - 1, bottom - 1, attr);
  DRAW_FRAME(left, top, right, bottom, attr, style);
}

void WRITEAT(int col, int row, std::uint8_t fg, std::uint8_t bg, std::string_view text) {
  std::uint8_t attr = ATTRIBUTE(fg, bg);
  int written = 0;
  for (char32_t ch : DISPLAY_CHARS(text)) {
    if (written == SCREEN_COLUMNS) break;
    PUT(col + written, row, ch, attr);
    ++written;
  }
}

int DISPLAY_WIDTH(std::string_view text) {
  return static_cast<int>(DISPLAY_CHARS(text).size());
}

void WRITEBETWEEN(int left, int right, int row, std::uint8_t fg, std::uint8_t bg,
                  std::string_view text) {
  int span = right - left + 1;
  int length = DISPLAY_WIDTH(text);
  int start = length >= span ? left : left + (span - length) / 2;
  WRITEAT(start, row, fg, bg, text);
}

}  // namespace zeblo
