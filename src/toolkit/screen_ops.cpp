/*
 * Draws text, blank areas and frames as cells of the_screen(), with no output to the terminal from
 * here. The clearing calls go through fill, which clips to the screen, while frames and text rely
 * on TextScreen::put to drop cells outside it. Later calls overwrite earlier ones, so a background
 * has to be cleared before its frame and text are drawn.
 */
#include "toolkit/screen_ops.h"

#include <algorithm>

#include "base/line_glyphs.h"
#include "base/outside_text.h"
#include "toolkit/text_screen.h"

namespace zeblo {

namespace {

void put(int col, int row, char32_t ch, std::uint8_t attr) {
  the_screen().put(col, row, ch, attr);
}

void fill(int left, int top, int right, int bottom, std::uint8_t attr) {
  // Clipping the bounds up front keeps the loops short for oversized rectangles; one with right
  // below left, or bottom below top, fills nothing.
  for (int row = std::max(top, 1); row <= std::min(bottom, kScreenRows); ++row) {
    for (int col = std::max(left, 1); col <= std::min(right, kScreenColumns); ++col) {
      put(col, row, U' ', attr);
    }
  }
}

}  // namespace

void OFFCURSOR() {
  the_screen().cursor_visible = false;
}

void ONCURSOR() {
  the_screen().cursor_visible = true;
}

void CLEARTEXT(int left, int top, int right, int bottom, std::uint8_t fg, std::uint8_t bg) {
  fill(left, top, std::min(right, kScreenColumns), bottom, attribute(fg, bg));
}

void CLEARLINE(int row, std::uint8_t fg, std::uint8_t bg) {
  fill(1, row, kScreenColumns, row, attribute(fg, bg));
}

void draw_frame(int left, int top, int right, int bottom, std::uint8_t attr, std::uint8_t style) {
  if (style != kSingleFrame && style != kDoubleFrame) return;
  LineStyle line = style == kSingleFrame ? LineStyle::kSingle : LineStyle::kDouble;
  auto glyph = [line](LinePart part) { return line_glyph(part, line); };
  // The sides leave out the corner cells, which get their own glyphs at the end.
  for (int col = left + 1; col < right; ++col) {
    put(col, top, glyph(LinePart::kHorizontal), attr);
    put(col, bottom, glyph(LinePart::kHorizontal), attr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    put(left, row, glyph(LinePart::kVertical), attr);
    put(right, row, glyph(LinePart::kVertical), attr);
  }
  put(left, top, glyph(LinePart::kTopLeft), attr);
  put(right, top, glyph(LinePart::kTopRight), attr);
  put(left, bottom, glyph(LinePart::kBottomLeft), attr);
  put(right, bottom, glyph(LinePart::kBottomRight), attr);
}

void MKWIN(int left, int top, int right, int bottom, std::uint8_t fg, std::uint8_t bg,
           std::uint8_t style) {
  std::uint8_t attr = attribute(fg, bg);
  // The inside is filled for any style, but with no frame the outer cells keep what they showed.
  fill(left + 1, top + 1, right - 1, bottom - 1, attr);
  draw_frame(left, top, right, bottom, attr, style);
}

void WRITEAT(int col, int row, std::uint8_t fg, std::uint8_t bg, std::string_view text) {
  std::uint8_t attr = attribute(fg, bg);
  int used = 0;
  // Cells used are counted even where put drops them left of column 1, so the rest of the text
  // keeps its place. At column 79 a wide character still fits; at column 80 it ends the text.
  for (const ShownChar& c : shown_chars(text)) {
    // The cut falls before a wide character that would not fit whole.
    if (used + c.width > kScreenColumns || col + used + c.width - 1 > kScreenColumns) break;
    the_screen().put(col + used, row, c.ch, attr, c.width);
    used += c.width;
  }
}

void WRITEBETWEEN(int left, int right, int row, std::uint8_t fg, std::uint8_t bg,
                  std::string_view text) {
  int span = right - left + 1;
  int length = display_width(text);
  // An odd spare cell goes to the right: 11 cells between columns 1 and 80 start at 35, leaving 34
  // before and 35 after.
  int start = length >= span ? left : left + (span - length) / 2;
  WRITEAT(start, row, fg, bg, text);
}

}  // namespace zeblo
