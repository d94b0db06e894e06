#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zeblo {

// The line-drawing characters of the screen: the frames' corners and lines, in code page 437's
// single and double styles, and the arrows of the key hints. A terminal without Unicode draws
// each from its own line-drawing set, by the part it plays; that set has one style of line.
enum class LinePart : std::uint8_t {
  kTopLeft,
  kTopRight,
  kBottomLeft,
  kBottomRight,
  kHorizontal,
  kVertical,
  kUpArrow,
  kDownArrow,
};

enum class LineStyle : std::uint8_t { kSingle, kDouble };

// Each part's character in the two styles, in the order of LinePart; an arrow has one form.
inline constexpr char32_t kLineGlyphs[][2] = {
    {U'┌', U'╔'}, {U'┐', U'╗'}, {U'└', U'╚'}, {U'┘', U'╝'},
    {U'─', U'═'}, {U'│', U'║'}, {U'↑', U'↑'}, {U'↓', U'↓'},
};

constexpr char32_t line_glyph(LinePart part, LineStyle style) {
  return kLineGlyphs[static_cast<std::size_t>(part)][static_cast<std::size_t>(style)];
}

// The part that ch draws; nothing when ch is no line glyph.
constexpr std::optional<LinePart> line_part(char32_t ch) {
  for (std::size_t part = 0; part < std::size(kLineGlyphs); ++part) {
    for (char32_t glyph : kLineGlyphs[part]) {
      if (glyph == ch) return static_cast<LinePart>(part);
    }
  }
  return std::nullopt;
}

}  // namespace zeblo
