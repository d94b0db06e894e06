#pragma once

#include <cstdint>
#include <string_view>

namespace zeblo {

// Drawing on the_screen(). Columns and rows count from 1; a colour is given as foreground and
// background numbers of the 16-colour palette. Nothing outside the screen is drawn.

void OFFCURSOR();
void ONCURSOR();

// Spaces in that colour over the rectangle; a right column past 80 counts as 80.
void CLEARTEXT(int left, int top, int right, int bottom, std::uint8_t fg, std::uint8_t bg);

// Spaces in that colour over all 80 cells of the row.
void CLEARLINE(int row, std::uint8_t fg, std::uint8_t bg);

// Frame styles: 1 single line, 2 double line; any other value draws no frame.
enum FrameStyle : std::uint8_t { kNoFrame = 0, kSingleFrame = 1, kDoubleFrame = 2 };

// A window: the frame in that colour on the rectangle's outer cells, spaces inside.
void MKWIN(int left, int top, int right, int bottom, std::uint8_t fg, std::uint8_t bg,
           std::uint8_t style);

// Just the frame, leaving the inside as it is.
void draw_frame(int left, int top, int right, int bottom, std::uint8_t attr, std::uint8_t style);

// The text from column col to the right, cut at the screen's edge and at 80 cells; a wide
// character that would not fit whole is left out. The text is shown through shown_chars, so
// outside text is safe here.
void WRITEAT(int col, int row, std::uint8_t fg, std::uint8_t bg, std::string_view text);

// The text centred between two columns: from left + (right - left + 1 - width) div 2, or from
// left when it is at least as wide as the span.
void WRITEBETWEEN(int left, int right, int row, std::uint8_t fg, std::uint8_t bg,
                  std::string_view text);

}  // namespace zeblo
