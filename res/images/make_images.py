#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes Zorve's toolbar bitmap and icons.

    python3 res/images/make_images.py

writes res/images/toolbar.xpm, icon128_{32,16}.xpm (the program),
icon129_{32,16}.xpm (.zvr documents) and the desktop's icons in
packaging/icons/hicolor/<size>/{apps/zorve,mimetypes/application-x-zorve-document}.png
for 16 to 256 pixels. Standard library only.

The toolbar pictures below are drawn by hand, one letter per colour, in the
16 standard colours; light grey is the button face and stands for it:
  .  light grey C0C0C0      k  black 000000       w  white FFFFFF
  d  dark grey 808080       m  maroon 800000      r  red FF0000
  e  dark green 008000      g  green 00FF00       o  olive 808000
  y  yellow FFFF00          n  navy 000080        b  blue 0000FF
  u  purple 800080          p  magenta FF00FF     t  teal 008080
  c  cyan 00FFFF
The icons are computed (escape-time bands of the Mandelbrot set, rings) and
then touched up where a pixel reads badly at its size.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

STANDARD_COLOURS = {
    ".": (0xC0, 0xC0, 0xC0),
    "k": (0x00, 0x00, 0x00),
    "w": (0xFF, 0xFF, 0xFF),
    "d": (0x80, 0x80, 0x80),
    "m": (0x80, 0x00, 0x00),
    "r": (0xFF, 0x00, 0x00),
    "e": (0x00, 0x80, 0x00),
    "g": (0x00, 0xFF, 0x00),
    "o": (0x80, 0x80, 0x00),
    "y": (0xFF, 0xFF, 0x00),
    "n": (0x00, 0x00, 0x80),
    "b": (0x00, 0x00, 0xFF),
    "u": (0x80, 0x00, 0x80),
    "p": (0xFF, 0x00, 0xFF),
    "t": (0x00, 0x80, 0x80),
    "c": (0x00, 0xFF, 0xFF),
}
TRANSPARENT = " "

# ---------------------------------------------------------------- toolbar
# Each picture is 16 x 15; the bitmap holds them side by side in button order.

NEW = [
    "................",
    "...kkkkkkk......",
    "...kwwwwwkk.....",
    "...kwwwwwkwk....",
    "...kwwwwwkwwk...",
    "...kwwwwwkkkkk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kwwwwwwwwwk..",
    "...kkkkkkkkkkk..",
    "................",
]

OPEN = [
    "................",
    "................",
    ".kkkk...........",
    "kwyywk..........",
    "kyyyyykkkkkkk...",
    "kyyyyyyyyyyyk...",
    "kyyyyyyyyyyyk...",
    "kyyykkkkkkkkkkkk",
    "kyykyyyyyyyyyyk.",
    "kykyyyyyyyyyyok.",
    "kykyyyyyyyyyok..",
    "kkyyyyyyyyyyok..",
    "kkooooooooook...",
    "kkkkkkkkkkkkk...",
    "................",
]

SAVE = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".knkwwwwwwwwknk.",
    ".knkwwwwwwwwknk.",
    ".knkwwwwwwwwknk.",
    ".knkwwwwwwwwknk.",
    ".knkwwwwwwwwknk.",
    ".knnkkkkkkkknnk.",
    ".knnnnnnnnnnnnk.",
    ".knnnddddddnnnk.",
    ".knnnddkkddnnnk.",
    ".knnnddkkddnnnk.",
    ".knnnddkkddnnnk.",
    "..kkkkkkkkkkkkk.",
    "................",
]

COPY = [
    "kkkkkk..........",
    "kwwwwkk.........",
    "kwwwwkwk........",
    "kwnnwkkkk.......",
    "kwwwwwwwk.......",
    "kwnnnkkkkkk.....",
    "kwwwwkwwwwkk....",
    "kwnnnkwwwwkwk...",
    "kwwwwkwnnwkkkk..",
    "kkkkkkwwwwwwwk..",
    ".....kwnnnnnwk..",
    ".....kwwwwwwwk..",
    ".....kwnnnnnwk..",
    ".....kwwwwwwwk..",
    ".....kkkkkkkkk..",
]

PRINT = [
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kwwwwwwwwwwwdk.",
    ".kw........g.dk.",
    ".kwddddddddddk..",
    ".kkkkkkkkkkkkkk.",
    ".kw..........dk.",
    ".kw..........dk.",
    ".kdddddddddddk..",
    "..kkkkkkkkkkkk..",
    "................",
]

FAVORITE = [
    "................",
    "................",
    ".........kk.....",
    ".......kkwwk....",
    ".....kkwwnnk....",
    "...kkwwnnwwwk...",
    "...kwrwwwwnnk...",
    "....kwwwnnwwwk..",
    "....kwrwwwwnnk..",
    ".....kwwwnnwwwk.",
    ".....kwrwwwwnnk.",
    "......kwwwnnkk..",
    "......kwrwkk....",
    ".......kkk......",
    "................",
]

CROSSHAIR = [
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    "kkkkkkkkkkkkkkk.",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
    ".......k........",
]

HOME = [
    "................",
    ".......kk.kkk...",
    "......k..kk.k...",
    ".....k....k.k...",
    "....k......kk...",
    "...k........k...",
    "..k..........k..",
    ".kkk........kkk.",
    "...k........k...",
    "...k..kkkk..k...",
    "...k..k..k..k...",
    "...k..k..k..k...",
    "...k..k..k..k...",
    "...kkkkkkkkkk...",
    "................",
]

UNDO = [
    "................",
    "....k...........",
    "...kk...........",
    "..kkk...........",
    ".kkkkkkkkkk.....",
    "kkkkkkkkkkkkk...",
    ".kkkkkkkkkkkkk..",
    "..kkk.....kkkkk.",
    "...kk.......kkk.",
    "....k.......kkk.",
    "............kkk.",
    "...........kkk..",
    "..........kkk...",
    "........kkkk....",
    "................",
]

REDO = [row[::-1] for row in UNDO]

ABOUT = [
    "................",
    ".....kkkkkk.....",
    "....kyyyyyyk....",
    "...kyykkkkyyk...",
    "...kyyk...kyyk..",
    "....kk....kyyk..",
    ".........kyyk...",
    "........kyyk....",
    ".......kyyk.....",
    ".......kyyk.....",
    "........kk......",
    ".......kyyk.....",
    ".......kyyk.....",
    "........kk......",
    "................",
]

CONTEXT_HELP = [
    "k...............",
    "kk..............",
    "kwk.......bbbb..",
    "kwwk.....bb..bb.",
    "kwwwk....bb..bb.",
    "kwwwwk.......bb.",
    "kwwwwwk.....bb..",
    "kwwwwwwk...bb...",
    "kwwwwkkkk..bb...",
    "kwwkwwk.........",
    "kwk.kwwk...bb...",
    "kk..kwwk...bb...",
    "k....kwwk.......",
    ".....kwwk.......",
    "......kk........",
]

# Button order of the toolbar, separators not counted.
TOOLBAR = [NEW, OPEN, SAVE, COPY, PRINT, FAVORITE, CROSSHAIR, HOME, UNDO, REDO, ABOUT, CONTEXT_HELP]


def toolbar_rows():
    for picture in TOOLBAR:
        assert len(picture) == 15 and all(len(row) == 16 for row in picture)
    return ["".join(picture[y] for picture in TOOLBAR) for y in range(15)]


# ---------------------------------------------------------------- Mandelbrot

ESCAPE_RADIUS_SQUARED = 1e8  # large, so the smooth count below is accurate


def smooth_escape_count(cx, cy, max_iterations):
    """Fractional escape count of c = cx + i cy, or None inside the set."""
    q = (cx - 0.25) ** 2 + cy * cy
    if q * (q + cx - 0.25) < 0.25 * cy * cy or (cx + 1) ** 2 + cy * cy < 0.0625:
        return None  # main cardioid or period-2 bulb
    x = y = 0.0
    for n in range(max_iterations):
        x, y = x * x - y * y + cx, 2 * x * y + cy
        r2 = x * x + y * y
        if r2 > ESCAPE_RADIUS_SQUARED:
            return n + 1 - math.log(0.5 * math.log(r2)) / math.log(2)
    return None


def sample_points(size, centre_x, width, px, py, subsamples):
    """Plane points of an evenly spread subsample grid inside pixel (px, py)."""
    for sy in range(subsamples):
        for sx in range(subsamples):
            x = centre_x + ((px + (sx + 0.5) / subsamples) / size - 0.5) * width
            y = ((py + (sy + 0.5) / subsamples) / size - 0.5) * width
            yield x, y


def pixel_statistics(size, centre_x, width, subsamples, max_iterations):
    """Per pixel: fraction of samples inside the set, median escape count outside."""
    grid = []
    for py in range(size):
        row = []
        for px in range(size):
            counts = [smooth_escape_count(x, y, max_iterations)
                      for x, y in sample_points(size, centre_x, width, px, py, subsamples)]
            outside = sorted(c for c in counts if c is not None)
            inside = 1 - len(outside) / len(counts)
            row.append((inside, outside[len(outside) // 2] if outside else None))
        grid.append(row)
    return grid


def neighbours(rows, x, y, diagonal):
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            if (dx or dy) and (diagonal or not (dx and dy)):
                if 0 <= y + dy < len(rows) and 0 <= x + dx < len(rows[0]):
                    yield rows[y + dy][x + dx]


def escape_bands_icon(size, centre_x, width, yellow_from, blue_from):
    """Set green, its edge red, then a yellow and a blue escape-time band, on black."""
    stats = pixel_statistics(size, centre_x, width, 6, 1000)
    inside = [[fraction >= 0.5 for fraction, _ in row] for row in stats]
    rows = []
    for y, row in enumerate(stats):
        line = ""
        for x, (fraction, count) in enumerate(row):
            if inside[y][x]:
                line += "g"
            elif fraction > 0 or any(neighbours(inside, x, y, True)) or count > 12:
                line += "r"
            elif count > yellow_from:
                line += "y"
            elif count > blue_from:
                line += "b"
            else:
                line += "k"
        rows.append(line)
    return rows


def outline_bands_icon(size, centre_x, width, threshold):
    """Set green, then one-pixel red, yellow and blue outlines around it, on black.

    At 16 x 16 escape-time bands break up into noise; outlines keep the shape."""
    stats = pixel_statistics(size, centre_x, width, 10, 300)
    cells = [["g" if fraction >= threshold else "k" for fraction, _ in row] for row in stats]
    for grown, band, diagonal in (("g", "r", True), ("r", "y", False), ("y", "b", False)):
        edge = [(x, y) for y in range(size) for x in range(size)
                if cells[y][x] == "k" and grown in neighbours(cells, x, y, diagonal)]
        for x, y in edge:
            cells[y][x] = band
    return ["".join(row) for row in cells]


def touch_up(rows, changes):
    """Sets pixels (x, y, letter), mirrored about the horizontal axis like the set."""
    cells = [list(row) for row in rows]
    for x, y, letter in changes:
        cells[y][x] = letter
        cells[len(rows) - 1 - y][x] = letter
    return ["".join(row) for row in cells]


def program_icon_32():
    rows = escape_bands_icon(32, -0.70, 2.8, 5.2, 3.9)
    # Open the cusp of the main cardioid, which the 32 pixels round off.
    return touch_up(rows, [(27, 15, "r"), (28, 15, "y"), (29, 15, "b"), (30, 15, "k")])


def program_icon_16():
    rows = outline_bands_icon(16, -0.66, 2.75, 0.4)
    return touch_up(rows, [(13, 7, "r"), (14, 7, "y"), (15, 7, "b")])  # the cusp


# ---------------------------------------------------------------- rings

# Outer radius fractions at which each ring of the document icon ends, inside out.
RINGS = ((0.25, "g"), (0.50, "r"), (0.75, "y"), (1.0, "b"))


def ring_letter(distance):
    for radius, letter in RINGS:
        if distance <= radius:
            return letter
    return TRANSPARENT


def document_icon(size, outer_radius):
    """Concentric rings; each pixel takes the ring that covers most of it."""
    subsamples = 8
    centre = size / 2
    rows = []
    for py in range(size):
        line = ""
        for px in range(size):
            votes = {}
            for sy in range(subsamples):
                for sx in range(subsamples):
                    dx = px + (sx + 0.5) / subsamples - centre
                    dy = py + (sy + 0.5) / subsamples - centre
                    letter = ring_letter(math.hypot(dx, dy) / outer_radius)
                    votes[letter] = votes.get(letter, 0) + 1
            line += max(votes, key=votes.get)
        rows.append(line)
    return rows


# ---------------------------------------------------------------- desktop icons

# The desktop's icon sizes. 16 and 32 are the program's own pictures; 64, 128 and 256
# repeat each pixel of the 32 x 32 picture (hard edges, nothing blurred); 48 is not a
# multiple of 32, so it is drawn again in the same 16 colours.
HICOLOR_SIZES = (16, 32, 48, 64, 128, 256)


def program_icon(size):
    if size == 16:
        return program_icon_16()
    if size % 32 == 0:
        return scale_up(program_icon_32(), size // 32)
    return escape_bands_icon(size, -0.70, 2.8, 5.2, 3.9)


def document_icon_of_size(size):
    if size == 16:
        return document_icon(16, 7.95)
    return document_icon(size, size * 15.8 / 32)


def scale_up(rows, factor):
    return ["".join(ch * factor for ch in row) for row in rows for _ in range(factor)]


def rgba_rows(rows):
    return [[(0, 0, 0, 0) if ch == TRANSPARENT else STANDARD_COLOURS[ch] + (255,) for ch in row]
            for row in rows]


# ---------------------------------------------------------------- writers


def write_xpm(path, name, rows):
    width = len(rows[0])
    assert all(len(row) == width for row in rows), name
    used = sorted({ch for row in rows for ch in row})
    lines = ["/* XPM */", "static const char *const %s[] = {" % name]
    lines.append('"%d %d %d 1",' % (width, len(rows), len(used)))
    for ch in used:
        colour = "None" if ch == TRANSPARENT else "#%02X%02X%02X" % STANDARD_COLOURS[ch]
        lines.append('"%s c %s",' % (ch, colour))
    lines += ['"%s",' % row for row in rows[:-1]]
    lines += ['"%s"' % rows[-1], "};"]
    with open(path, "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


def write_png(path, pixels):
    """pixels: rows of (red, green, blue, alpha), 8 bits each."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for rgba in row:
            raw.extend(bytes(rgba))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png)


def main():
    write_xpm(os.path.join(HERE, "toolbar.xpm"), "toolbar_xpm", toolbar_rows())
    write_xpm(os.path.join(HERE, "icon128_32.xpm"), "icon128_32_xpm", program_icon_32())
    write_xpm(os.path.join(HERE, "icon128_16.xpm"), "icon128_16_xpm", program_icon_16())
    write_xpm(os.path.join(HERE, "icon129_32.xpm"), "icon129_32_xpm", document_icon(32, 15.8))
    write_xpm(os.path.join(HERE, "icon129_16.xpm"), "icon129_16_xpm", document_icon(16, 7.95))
    for size in HICOLOR_SIZES:
        folder = os.path.join(ROOT, "packaging", "icons", "hicolor", "%dx%d" % (size, size))
        write_png(os.path.join(folder, "apps", "zorve.png"), rgba_rows(program_icon(size)))
        write_png(os.path.join(folder, "mimetypes", "application-x-zorve-document.png"),
                  rgba_rows(document_icon_of_size(size)))


if __name__ == "__main__":
    main()
