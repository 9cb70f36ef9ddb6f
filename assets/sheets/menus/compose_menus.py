#!/usr/bin/env python3
"""Paints the title picture and the world selection's pictures as grids of tools/pixelart.

The pictures are large and regular (frames, planks, bands of sky), so they are laid out here
from a few shapes instead of typed pixel by pixel; the random texture is seeded, so a rerun
gives the same pictures. Each picture is written as <name>.grid beside this script and painted
into <name>.png and <name>.json.

    title             180 x 320  sky, clouds, two towers, hills and the name
    world_window      148 x 230  a card: wooden frame, name band, window, results band
    world_doors       128 x 152  the closed doors over a locked card's window, a plaque between
    world_foreground  180 x 56   a piece of the grassy ledge the rescued creatures stand on
    world_wall         12 x 230  a stone pillar at either end of the strip
    menu_button        12 x 12   a plank button face, sliced 4 pixels in

Usage: compose_menus.py
"""

import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
PIXELART = os.path.join(ROOT, "tools", "pixelart", "pixelart.py")


class Canvas:
    def __init__(self, w, h, fill="."):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else "."

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def bevel(self, x0, y0, x1, y1, light, dark):
        for x in range(x0, x1 + 1):
            self.put(x, y0, light)
            self.put(x, y1, dark)
        for y in range(y0, y1 + 1):
            self.put(x0, y, light)
            self.put(x1, y, dark)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r:
                    self.put(x, y, c)

    def outline(self, inside, c):
        """Rings every pixel of a colour in `inside` with `c` where it meets clear."""
        marks = []
        for y in range(self.h):
            for x in range(self.w):
                if self.px[y][x] == ".":
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        if self.get(x + dx, y + dy) in inside:
                            marks.append((x, y))
                            break
        for x, y in marks:
            self.put(x, y, c)

    def write(self, name, comment, pivot=None, keys=()):
        path = os.path.join(HERE, name + ".grid")
        px, py = pivot if pivot else (self.w // 2, self.h // 2)
        with open(path, "w") as f:
            for line in comment.strip().splitlines():
                f.write("# " + line + "\n")
            f.write(f"size {self.w} {self.h}\npivot {px} {py}\nppu 100\n")
            for k, colour in keys:
                f.write(f"key {k} {colour}\n")
            f.write("frame\n")
            for row in self.px:
                f.write("".join(row) + "\n")
        return path


def planks(c, x0, y0, x1, y1, rnd, shades=("o", "y", "b"), width=6, vertical=True):
    """Wooden planks: a base shade, a lit edge, a dark seam and a few knots."""
    base, lit, seam = shades
    c.rect(x0, y0, x1, y1, base)
    if vertical:
        for x in range(x0, x1 + 1, width):
            for y in range(y0, y1 + 1):
                c.put(x, y, seam)
                c.put(x + 1, y, lit)
    else:
        for y in range(y0, y1 + 1, width):
            for x in range(x0, x1 + 1):
                c.put(x, y, seam)
                c.put(x, y + 1, lit)
    for _ in range((x1 - x0) * (y1 - y0) // 160):
        kx, ky = rnd.randint(x0 + 2, x1 - 2), rnd.randint(y0 + 2, y1 - 2)
        if c.get(kx, ky) == base:
            c.put(kx, ky, seam)


def world_window(rnd):
    c = Canvas(148, 230)
    planks(c, 0, 0, 147, 229, rnd, width=7, vertical=False)
    c.frame(0, 0, 147, 229, "k")
    c.bevel(1, 1, 146, 228, "y", "b")
    # The name band, the window and the results band: dark boards, each sunk into the frame.
    for (x0, y0, x1, y1) in ((8, 4, 139, 17), (9, 20, 138, 173), (8, 177, 139, 225)):
        c.rect(x0, y0, x1, y1, "n")
        c.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, "k")
        for x in range(x0, x1 + 1):
            c.put(x, y1 + 2, "y")
    c.rect(10, 20, 137, 172, "k")
    # The sill under the window.
    c.rect(4, 174, 143, 175, "a")
    c.rect(4, 176, 143, 176, "b")
    # Nails at the corners.
    for x, y in ((4, 3), (143, 3), (4, 226), (143, 226)):
        c.put(x, y, "m")
    return c.write("world_window", "A world card: a planked frame with the name band on top, the "
                   "window (rows 20-172, columns 10-137)\nwhere the preview shows, and the results "
                   "band below. Painted by compose_menus.py.")


def world_doors(rnd):
    c = Canvas(128, 152)
    planks(c, 0, 0, 63, 151, rnd, shades=("y", "a", "o"), width=8)
    planks(c, 64, 0, 127, 151, rnd, shades=("y", "a", "o"), width=8)
    c.frame(0, 0, 127, 151, "k")
    for x in range(1, 127):
        c.put(x, 1, "a")
    # The gap between the leaves.
    for y in range(0, 152):
        c.put(63, y, "k")
        c.put(64, y, "b")
    # Iron bands with rivets.
    for by in (18, 130):
        c.rect(1, by, 126, by + 4, "s")
        for x in range(1, 127):
            c.put(x, by, "m")
            c.put(x, by + 4, "d")
        for x in range(6, 127, 12):
            c.put(x, by + 2, "c")
    # The plaque the number is painted on, and the lock below it.
    c.rect(44, 58, 83, 80, "t")
    c.bevel(44, 58, 83, 80, "w", "g")
    c.frame(43, 57, 84, 81, "k")
    c.rect(58, 88, 69, 100, "s")
    c.bevel(58, 88, 69, 100, "m", "d")
    c.frame(57, 87, 70, 101, "k")
    c.rect(63, 92, 64, 96, "k")
    # Handles.
    for hx in (56, 71):
        c.rect(hx, 108, hx, 116, "d")
    return c.write("world_doors", "The closed doors over a locked world card: two planked leaves, "
                   "iron bands, a plaque\nfor the number of rescues needed and a lock. Painted by "
                   "compose_menus.py.")


def world_foreground(rnd):
    c = Canvas(180, 56)
    c.rect(0, 6, 179, 55, "y")
    for y in range(6, 56):
        for x in range(180):
            r = rnd.random()
            if y > 20 and r < 0.08:
                c.put(x, y, "o")
            elif y > 36 and r < 0.3:
                c.put(x, y, "o")
            elif y > 46 and r < 0.5:
                c.put(x, y, "b")
    # Stones in the earth.
    for _ in range(7):
        sx, sy = rnd.randint(4, 175), rnd.randint(18, 48)
        c.rect(sx, sy, sx + 3, sy + 2, "s")
        c.rect(sx + 1, sy, sx + 2, sy, "m")
    # The grass: a band along the top with blades above it.
    c.rect(0, 6, 179, 10, "L")
    c.rect(0, 11, 179, 12, "F")
    for x in range(180):
        h = rnd.choice((0, 1, 1, 2, 3))
        for y in range(6 - h, 6):
            c.put(x, y, "L" if y > 3 else "l")
        if rnd.random() < 0.25:
            c.put(x, 13, "F")
    for x in range(0, 180, 3):
        c.put(x, 6, "l")
    return c.write("world_foreground", "A piece of the grassy ledge under the world cards; the "
                   "rescued creatures stand on its\ngrass (row 6). Painted by compose_menus.py.")


def world_wall(rnd):
    c = Canvas(12, 230)
    c.rect(0, 0, 11, 229, "s")
    for y in range(0, 230, 8):
        off = 0 if (y // 8) % 2 == 0 else 6
        for x in range(12):
            c.put(x, y, "d")
            c.put(x, y + 1, "m")
        c.rect(off, y + 1, off, y + 7, "d")
    c.frame(0, 0, 11, 229, "k")
    return c.write("world_wall", "A stone pillar at either end of the world strip. Painted by "
                   "compose_menus.py.")


def menu_button(rnd):
    c = Canvas(12, 12)
    c.rect(1, 1, 10, 10, "o")
    c.rect(1, 1, 10, 2, "y")
    c.rect(1, 9, 10, 10, "b")
    c.frame(0, 0, 11, 11, "k")
    for x, y in ((0, 0), (11, 0), (0, 11), (11, 11)):
        c.put(x, y, ".")
    return c.write("menu_button", "A menu button's face: a plank with a lit top edge, sliced 4 "
                   "pixels in. Painted by compose_menus.py.")


LETTERS = {
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"],
}


def tower(c, x0, x1, top, rnd, body="d", lit="s", dark="n"):
    c.rect(x0, top, x1, c.h - 1, body)
    for y in range(top, c.h, 6):
        off = 0 if (y // 6) % 2 == 0 else 4
        for x in range(x0, x1 + 1):
            c.put(x, y, dark)
        for x in range(x0 + off, x1 + 1, 8):
            c.rect(x, y + 1, x, y + 5, dark)
    c.rect(x0, top, x0 + 1, c.h - 1, lit)
    # Battlements.
    for x in range(x0, x1 + 1, 6):
        c.rect(x, top - 5, min(x + 2, x1), top - 1, body)
        c.put(x, top - 5, lit)
    # Windows with a warm light in a few.
    for y in range(top + 14, c.h - 20, 30):
        wx = (x0 + x1) // 2 - 2 + rnd.randint(-4, 4)
        c.rect(wx, y, wx + 4, y + 8, "t" if rnd.random() < 0.4 else "k")
        c.rect(wx + 1, y - 1, wx + 3, y - 1, "k")
    # Ivy up the lit side.
    x = x0 + 2
    for y in range(c.h - 1, top + 20, -1):
        x = max(x0, min(x1, x + rnd.choice((-1, 0, 0, 1))))
        c.put(x, y, "F")
        if rnd.random() < 0.3:
            c.put(x + 1, y, "L")


def title(rnd):
    c = Canvas(180, 320)
    bands = [(0, "D"), (60, "S"), (130, "K"), (215, "i")]
    for i, (start, col) in enumerate(bands):
        end = bands[i + 1][0] if i + 1 < len(bands) else 320
        c.rect(0, start, 179, end - 1, col)
        if i > 0:
            # A dithered seam between two bands of sky.
            prev = bands[i - 1][1]
            for y in range(start, start + 4):
                for x in range(180):
                    if (x + y) % 2 == 0 and (y - start) < 2 or (x + y) % 4 == 0:
                        c.put(x, y, prev)
    # Clouds, none behind the column of buttons (x 48 to 131, y 150 down).
    for cx, cy, n in ((24, 110, 4), (140, 150, 5), (96, 128, 3), (150, 90, 3)):
        for k in range(n):
            c.disc(cx + k * 7 - n * 3, cy - (k % 2) * 3, 5, "c")
        c.rect(cx - n * 3 - 3, cy + 2, cx + n * 4 + 2, cy + 5, "c")
        for x in range(cx - n * 3 - 3, cx + n * 4 + 3):
            c.put(x, cy + 5, "m")
    # A far tower on the right and the near one on the left, both clear of the buttons.
    tower(c, 146, 166, 150, rnd, body="s", lit="m", dark="d")
    tower(c, 6, 43, 118, rnd)
    # Hills.
    for x in range(180):
        y0 = 292 - int(10 * ((x - 120) / 90.0) ** 2 if x > 30 else 8)
        c.rect(x, y0, x, 319, "F")
        c.put(x, y0, "L")
        for y in range(y0 + 8, 320):
            if (x * 7 + y * 3) % 11 == 0:
                c.put(x, y, "M")
    # The name: capitals five by seven, four pixels a dot, gold with a darker foot.
    s, gap, word = 4, 4, "LYREN"
    width = len(word) * 5 * s + (len(word) - 1) * gap
    x = (180 - width) // 2
    top = 34
    logo = Canvas(180, 320)
    for ch in word:
        for ry, row in enumerate(LETTERS[ch]):
            for rx, bit in enumerate(row):
                if bit == "#":
                    shade = "g" if ry < 3 else ("f" if ry < 6 else "e")
                    logo.rect(x + rx * s, top + ry * s, x + rx * s + s - 1, top + ry * s + s - 1,
                              shade)
                    logo.put(x + rx * s, top + ry * s, "t")
        x += 5 * s + gap
    logo.outline({"g", "f", "e", "t"}, "k")
    # A shadow one pixel down and right.
    for y in range(319, 0, -1):
        for xx in range(179, 0, -1):
            if logo.get(xx, y) == "." and logo.get(xx - 1, y - 1) == "k":
                logo.put(xx, y, "p")
    for y in range(320):
        for xx in range(180):
            if logo.px[y][xx] != ".":
                c.put(xx, y, logo.px[y][xx])
    return c.write("title", "The title picture: evening sky, clouds, two towers, hills and the "
                   "game's name. Painted by\ncompose_menus.py.")


def main():
    rnd = random.Random(7)
    grids = [f(rnd) for f in (world_window, world_doors, world_foreground, world_wall,
                              menu_button, title)]
    subprocess.run([sys.executable, PIXELART] + grids, check=True)


if __name__ == "__main__":
    main()
