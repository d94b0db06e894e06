#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeblo {

// The text screen as the program sees it: 80 x 25 cells, each a character and an attribute
// byte (foreground + 16 x background in the 16-colour text palette), and whether the text
// cursor shows. Everything draws here; only the terminal backend copies it to a real tty.
inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int SCREEN_ROWS = 25;

enum COLOUR : std::uint8_t {
  BLACK = 0,
  BLUE = 1,
  GREEN = 2,
  CYAN = 3,
  RED = 4,
  MAGENTA = 5,
  BROWN = 6,
  LIGHTGRAY = 7,
  DARKGRAY = 8,
  LIGHTBLUE = 9,
  LIGHTGREEN = 10,
  LIGHTCYAN = 11,
  LIGHTRED = 12,
  LIGHTMAGENTA = 13,
  YELLOW = 14,
  WHITE = 15,
};

constexpr std::uint8_t ATTRIBUTE(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<std::uint8_t>((foreground & 15) + 16 * (background & 15));
}

struct Cell {
  char32_t ch = U' ';
  std::uint8_t attr = ATTRIBUTE(LIGHTGRAY, BLACK);
  bool operator==(const Cell&) const = default;
};

struct TEXT_SCREEN {
  std::array<std::array<Cell, SCREEN_COLUMNS>, SCREEN_ROWS> cells{};
  bool cursor_visible = true;

  // The cell at column col and row row, both counted from 1.
  Cell& AT(int col, int row) { return cells[row - 1][col - 1]; }
  const Cell& AT(int col, int row) const { return cells[row - 1][col - 1]; }
  bool operator==(const TEXT_SCREEN&) const = default;
};

// The program's one screen.
extern TEXT_SCREEN SCREEN;

// A row's characters as UTF-8, for tests and for the lines printed after the screen closes.
std::string ROW_TEXT(const TEXT_SCREEN& screen, int row);

// Outside text (file names, paths) as the characters to show: UTF-8 is decoded, and control
// characters and invalid bytes become U+FFFD, so nothing from outside reaches the tty raw.
std::vector<char32_t> DISPLAY_CHARS(std::string_view text);

// The same, encoded back to UTF-8.
std::string SAFE_TEXT(std::string_view text);

void APPEND_UTF8(std::string& out, char32_t ch);

}  // namespace zeblo
