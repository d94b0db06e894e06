#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeblo {

// The text screen as the program sees it: 80 x 25 cells, each a character and an attribute
// byte (foreground + 16 x background in the 16-colour text palette), and whether the text
// cursor shows. Everything draws here; only the terminal backend copies it to a real tty.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

enum Colour : std::uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGray = 7,
  kDarkGray = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

constexpr std::uint8_t attribute(std::uint8_t foreground, std::uint8_t background) {
  return static_cast<std::uint8_t>((foreground & 15) + 16 * (background & 15));
}

// The right half of a wide character: the cell to its left holds the character itself.
inline constexpr char32_t kRightHalf = 0;

struct Cell {
  char32_t ch = U' ';
  std::uint8_t attr = attribute(kLightGray, kBlack);
  bool operator==(const Cell&) const = default;
};

struct TextScreen {
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells{};
  bool cursor_visible = true;
  // Where a terminal that cannot hide the cursor shows it while it is hidden: the pickers put
  // it on the highlighted entry, so that it marks the choice instead of a random cell.
  int park_col = 1, park_row = 7;

  // The cell at column col and row row, both counted from 1.
  Cell& at(int col, int row) { return cells[row - 1][col - 1]; }
  const Cell& at(int col, int row) const { return cells[row - 1][col - 1]; }

  // Puts ch, one cell wide or two, at col and row in attr. Nothing is put off the screen, nor a
  // wide character that would stick out of it. A wide character that this cuts in two has its
  // other half blanked, so every wide character on the screen stays whole.
  void put(int col, int row, char32_t ch, std::uint8_t attr, int width = 1);

  bool operator==(const TextScreen&) const = default;

 private:
  // Blanks the other half of a wide character that covers the cell.
  void split_wide(int col, int row);
};

// The program's one screen, made on first use.
TextScreen& the_screen();

// A row's characters as UTF-8, a wide character once.
std::string row_text(const TextScreen& screen, int row);

}  // namespace zeblo
