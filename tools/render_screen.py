#!/usr/bin/python3
"""Draws a terminal capture as a PNG picture, cell by cell, in its colours.

    render_screen.py COLUMNS ROWS OUT.png [CURSOR_X CURSOR_Y] < capture

The capture is what `tmux capture-pane -e -p -N` prints: the pane's lines with the escape
sequences of each cell's colour. pyte replays it on a screen of the pane's size; each cell is
then filled with its background and its character drawn in DejaVu Sans Mono. Colours are the
16 of the DOS text palette that the set-up screen was designed in. The frames' box-drawing
characters are drawn as lines to the cell's edges, so they join where the font's glyphs would
leave gaps. A cursor position given is drawn as an underline.
"""

import sys

import pyte
from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
FONT_SIZE = 16

# pyte's colour names (it calls yellow "brown") in the DOS palette.
PALETTE = {
    "black": "#000000", "blue": "#0000aa", "green": "#00aa00", "cyan": "#00aaaa",
    "red": "#aa0000", "magenta": "#aa00aa", "brown": "#aa5500", "white": "#aaaaaa",
    "brightblack": "#555555", "brightblue": "#5555ff", "brightgreen": "#55ff55",
    "brightcyan": "#55ffff", "brightred": "#ff5555", "brightmagenta": "#ff55ff",
    "brightbrown": "#ffff55", "brightwhite": "#ffffff",
}
# Box-drawing characters: a line across, or a corner with its arms' directions (x to the right,
# y down), each single (1) or double (2).
BOX = {
    "─": ("across", 1, 0, 0), "│": ("down", 1, 0, 0),
    "═": ("across", 2, 0, 0), "║": ("down", 2, 0, 0),
    "┌": ("corner", 1, 1, 1), "┐": ("corner", 1, -1, 1),
    "└": ("corner", 1, 1, -1), "┘": ("corner", 1, -1, -1),
    "╔": ("corner", 2, 1, 1), "╗": ("corner", 2, -1, 1),
    "╚": ("corner", 2, 1, -1), "╝": ("corner", 2, -1, -1),
}
DEFAULT_FG = "white"
DEFAULT_BG = "black"


def colour(name, default, bold=False):
    if name == "default":
        name = default
    if bold and name in PALETTE and not name.startswith("bright"):
        name = "bright" + name  # bold text in a base colour shows bright, as on a console
    if name in PALETTE:
        return PALETTE[name]
    return "#" + name  # pyte gives 256-colour and direct colours as hex digits


def draw_box(draw, shape, left, top, width, height, fill):
    kind, lines, sx, sy = shape
    right, bottom = left + width - 1, top + height - 1
    cx, cy = left + width // 2, top + height // 2
    # Offsets of the line or the two lines of a double one from the middle.
    gap = max(1, width // 5)
    offsets = [0] if lines == 1 else [-gap, gap]
    for o in offsets:
        if kind == "across":
            draw.line([left, cy + o, right, cy + o], fill=fill)
        elif kind == "down":
            draw.line([cx + o, top, cx + o, bottom], fill=fill)
        else:
            # The outer line of a double corner turns at (-gap, -gap) from the middle, seen
            # from its arms; the inner one at (gap, gap).
            x, y = cx + o * sx, cy + o * sy
            draw.line([x, y, right if sx > 0 else left, y], fill=fill)
            draw.line([x, y, x, bottom if sy > 0 else top], fill=fill)


def main():
    columns, rows, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    cursor = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else None

    screen = pyte.Screen(columns, rows)
    stream = pyte.Stream(screen)
    lines = sys.stdin.buffer.read().decode("utf-8").split("\n")
    # One line of the capture to each row; the position is set per row, so a line that fills
    # the width never wraps onto the next.
    for row, line in enumerate(lines[:rows]):
        stream.feed("\x1b[%d;1H%s" % (row + 1, line))

    font = ImageFont.truetype(FONT, FONT_SIZE)
    ascent, descent = font.getmetrics()
    width, height = round(font.getlength("M")), ascent + descent
    image = Image.new("RGB", (columns * width, rows * height), PALETTE[DEFAULT_BG])
    draw = ImageDraw.Draw(image)
    for y in range(rows):
        for x in range(columns):
            cell = screen.buffer[y][x]
            fg = colour(cell.fg, DEFAULT_FG, cell.bold)
            bg = colour(cell.bg, DEFAULT_BG)
            if cell.reverse:
                fg, bg = bg, fg
            left, top = x * width, y * height
            draw.rectangle([left, top, left + width - 1, top + height - 1], fill=bg)
            if cell.data in BOX:
                draw_box(draw, BOX[cell.data], left, top, width, height, fg)
            elif cell.data.strip():
                draw.text((left, top), cell.data, font=font, fill=fg)
    if cursor:
        left, top = cursor[0] * width, cursor[1] * height
        draw.rectangle([left, top + height - 3, left + width - 1, top + height - 2],
                       fill=PALETTE[DEFAULT_FG])
    image.save(out, optimize=True)


if __name__ == "__main__":
    main()
