#!/usr/bin/env python3
"""Paints the environments' backdrops as text grids and turns them into sheets.

Each backdrop picture is 180 pixels wide, the width of the view, in the shared palette. The
depths that repeat as the climb goes on (far, mid, near) tile upwards: every shape that crosses
the top edge comes back at the bottom, so the picture meets itself. The sky is one view tall and
stays with the view; the ground is the decoration of the starting screen.

The grids are written to assets/sheets/scenery/<env>/ and painted with tools/pixelart/pixelart.py
beside them. Shapes come from a seeded generator, so a repaint gives the same pictures; change a
recipe below and run `python3 assets/scenery/compose_backdrops.py [ENV...]`.
"""

import math
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "assets", "sheets", "scenery")
TOOL = os.path.join(ROOT, "tools", "pixelart", "pixelart.py")

W = 180
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


class Canvas:
    def __init__(self, h, wrap=False, fill="."):
        self.h = h
        self.wrap = wrap
        self.px = [[fill] * W for _ in range(h)]

    def put(self, x, y, c):
        x = int(x)
        y = int(y)
        if self.wrap:
            y %= self.h
        if 0 <= x < W and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        if self.wrap:
            y %= self.h
        if 0 <= x < W and 0 <= y < self.h:
            return self.px[y][x]
        return "."

    def gradient(self, stops):
        """Rows blended between (row, colour) stops with an ordered dither."""
        for (y0, c0), (y1, c1) in zip(stops, stops[1:]):
            for y in range(y0, y1):
                t = (y - y0) / max(1, y1 - y0)
                for x in range(W):
                    self.px[y][x] = c1 if t * 16 > BAYER[y % 4][x % 4] + 0.5 else c0

    def ellipse(self, cx, cy, rx, ry, c, edge=None, dither=False):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                d = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
                if d <= 1:
                    if edge and d > 0.72:
                        if not dither or BAYER[y % 4][x % 4] > 6:
                            self.put(x, y, edge)
                    else:
                        self.put(x, y, c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            for k in range(width):
                self.put(x + k, y, c)

    def rows(self):
        return ["".join(r) for r in self.px]


def wobble(y, h, amp, waves, phase):
    # Whole waves over the height, so a trunk meets itself where the picture repeats.
    return amp * math.sin(2 * math.pi * waves * y / h + phase)


def trunk(cv, x, width, body, shade, light=None, amp=2.0, waves=1, phase=0.0, knots=None):
    for y in range(cv.h):
        cx = x + wobble(y, cv.h, amp, waves, phase)
        left = int(round(cx - width / 2))
        for i in range(width):
            c = body
            if i >= width - max(1, width // 4):
                c = shade
            elif light and i == 0:
                c = light
            cv.put(left + i, y, c)
    if knots:
        rnd, colour = knots
        for _ in range(max(1, cv.h // 60)):
            y = rnd.randrange(cv.h)
            cx = x + wobble(y, cv.h, amp, waves, phase)
            cv.put(cx, y, colour)
            cv.put(cx, y + 1, colour)


def clump(cv, rnd, cx, cy, size, body, edge, shade=None, count=7):
    """A leafy clump: overlapping round blobs with a ragged rim."""
    for _ in range(count):
        ox = rnd.uniform(-size, size)
        oy = rnd.uniform(-size * 0.6, size * 0.6)
        r = rnd.uniform(size * 0.45, size * 0.8)
        cv.ellipse(cx + ox, cy + oy, r, r * 0.8, body, edge, dither=True)
    if shade:
        # The underside in shadow: a dithered band along the clump's lower rim.
        for y in range(int(cy + size * 0.2), int(cy + size * 1.3)):
            for x in range(int(cx - size * 1.8), int(cx + size * 1.8)):
                if cv.get(x, y) == body and cv.get(x, y + 2) != body and BAYER[y % 4][x % 4] > 4:
                    cv.put(x, y, shade)


def stars(cv, rnd, count, colours, top=0, bottom=None):
    bottom = cv.h if bottom is None else bottom
    for _ in range(count):
        cv.put(rnd.randrange(W), rnd.randrange(top, bottom), rnd.choice(colours))


def write(env, name, cv, pivot_y=None, keys=()):
    folder = os.path.join(OUT, env)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".grid")
    with open(path, "w") as f:
        f.write(f"# {env} backdrop: {name}. Painted by assets/scenery/compose_backdrops.py;"
                " repaint there.\n")
        f.write(f"size {W} {cv.h}\n")
        f.write(f"pivot {W // 2} {cv.h if pivot_y is None else pivot_y}\n")
        f.write("ppu 100\nduration 100\n")
        for k in keys:
            f.write(f"key {k[0]} {k[1]}\n")
        f.write("frame\n")
        for row in cv.rows():
            f.write(row + "\n")
    return path


# ---------------------------------------------------------------------------------------------
# Forest: a dim green wood. Trunks fade into the night behind; ferns and bushes at the foot.

def forest(rnd):
    out = {}
    sky = Canvas(320)
    sky.gradient([(0, "k"), (120, "n"), (320, "d")])
    stars(sky, rnd, 14, ["d", "s"], 0, 110)
    out["sky"] = sky

    far = Canvas(320, wrap=True)
    for x in (14, 52, 96, 131, 168):
        trunk(far, x + rnd.randint(-4, 4), rnd.randint(5, 7), "d", "n", amp=1.5,
              phase=rnd.uniform(0, 6))
    for _ in range(9):
        clump(far, rnd, rnd.randrange(W), rnd.randrange(320), rnd.randint(9, 13), "d", "n",
              count=5)
    out["far"] = far

    mid = Canvas(320, wrap=True)
    for x in (30, 104, 150):
        trunk(mid, x + rnd.randint(-5, 5), rnd.randint(9, 12), "M", "k", "F", amp=2.5,
              phase=rnd.uniform(0, 6), knots=(rnd, "k"))
    for _ in range(7):
        clump(mid, rnd, rnd.randrange(W), rnd.randrange(320), rnd.randint(10, 15), "M", "F",
              "k", count=7)
    out["mid"] = mid

    near = Canvas(320, wrap=True)
    for side in (0, W):
        for _ in range(6):
            y = rnd.randrange(320)
            clump(near, rnd, side + rnd.randint(-6, 6), y, rnd.randint(12, 18), "k", "M",
                  count=6)
    for x in (rnd.randint(38, 60), rnd.randint(118, 142)):
        top = rnd.randrange(320)
        length = rnd.randint(40, 90)
        for y in range(length):
            near.put(x + wobble(y, 320, 1.0, 2, top), top + y, "k")
            if y % 6 == 3:
                near.put(x + 1 + wobble(y, 320, 1.0, 2, top), top + y, "M")
    out["near"] = near

    ground = Canvas(110)
    ground.gradient([(0, "."), (1, ".")])
    for _ in range(10):
        clump(ground, rnd, rnd.randrange(-10, W + 10), rnd.randint(62, 90), rnd.randint(14, 22),
              "M", "F", "k", count=6)
    ground.rect(0, 88, W, 110, "k")
    for x in range(0, W, 3):
        h = rnd.randint(3, 9)
        ground.line(x, 88, x + rnd.choice((-1, 0, 1)), 88 - h, "M")
    out["ground"] = ground
    return out


# Autumn: a dusky wood of red and rust, leaves coming down.

def autumn(rnd):
    out = {}
    sky = Canvas(320)
    sky.gradient([(0, "p"), (160, "b"), (320, "r")])
    out["sky"] = sky

    far = Canvas(320, wrap=True)
    for x in (20, 70, 118, 160):
        trunk(far, x + rnd.randint(-4, 4), rnd.randint(5, 7), "p", "b", amp=1.5,
              phase=rnd.uniform(0, 6))
    for _ in range(10):
        clump(far, rnd, rnd.randrange(W), rnd.randrange(320), rnd.randint(9, 13), "p", "b",
              count=5)
    out["far"] = far

    mid = Canvas(320, wrap=True)
    for x in (40, 128):
        trunk(mid, x + rnd.randint(-5, 5), rnd.randint(9, 12), "b", "k", "o", amp=2.5,
              phase=rnd.uniform(0, 6), knots=(rnd, "k"))
    for _ in range(8):
        clump(mid, rnd, rnd.randrange(W), rnd.randrange(320), rnd.randint(10, 15), "r", "e",
              "b", count=7)
    out["mid"] = mid

    near = Canvas(320, wrap=True)
    for side in (0, W):
        for _ in range(6):
            clump(near, rnd, side + rnd.randint(-6, 6), rnd.randrange(320), rnd.randint(12, 18),
                  "k", "b", count=6)
    for _ in range(3):
        side = rnd.choice((0, W - 1))
        y = rnd.randrange(320)
        tip = 40 if side == 0 else W - 40
        near.line(side, y, tip, y - rnd.randint(6, 16), "k", 2)
        clump(near, rnd, tip, y - 14, 7, "b", "r", count=4)
    out["near"] = near

    ground = Canvas(110)
    for _ in range(10):
        clump(ground, rnd, rnd.randrange(-10, W + 10), rnd.randint(62, 90), rnd.randint(14, 22),
              "b", "r", "k", count=6)
    ground.rect(0, 88, W, 110, "k")
    for x in range(0, W, 4):
        ground.put(x + rnd.randint(0, 2), 87, rnd.choice("re"))
    out["ground"] = ground
    return out


# Tundra: ice cliffs under a deep night with stars; snow drifting down.

def cliff_side(cv, rnd, side, reach, body, shade, snow, step=(18, 36)):
    """A cliff face along one edge, made of stacked ledges that wrap round the picture."""
    y = 0
    while y < cv.h:
        h = rnd.randint(*step)
        w = rnd.randint(reach // 2, reach)
        for yy in range(y, y + h):
            t = (yy - y) / h
            edge = int(w * (0.75 + 0.25 * math.sin(t * math.pi)))
            for i in range(edge):
                x = i if side == 0 else W - 1 - i
                c = shade if i > edge - 3 else body
                cv.put(x, yy, c)
        for i in range(w - 2):
            x = i if side == 0 else W - 1 - i
            cv.put(x, y, snow)
            if i < w - 5:
                cv.put(x, y + 1, snow)
        y += h


def tundra(rnd):
    out = {}
    sky = Canvas(320)
    sky.gradient([(0, "k"), (140, "D"), (320, "n")])
    stars(sky, rnd, 30, ["s", "m", "d"], 0, 200)
    out["sky"] = sky

    far = Canvas(320, wrap=True)
    cliff_side(far, rnd, 0, 50, "d", "n", "s")
    cliff_side(far, rnd, W, 50, "d", "n", "s")
    out["far"] = far

    mid = Canvas(320, wrap=True)
    for x in (rnd.randint(56, 70), rnd.randint(110, 126)):
        trunk(mid, x, rnd.randint(6, 9), "S", "D", "s", amp=3, waves=1,
              phase=rnd.uniform(0, 6))
    for _ in range(5):
        y = rnd.randrange(320)
        x = rnd.randrange(20, W - 20)
        mid.ellipse(x, y, rnd.randint(10, 16), 3, "D", "S")
    out["mid"] = mid

    near = Canvas(320, wrap=True)
    cliff_side(near, rnd, 0, 28, "k", "D", "d", step=(24, 44))
    cliff_side(near, rnd, W, 28, "k", "D", "d", step=(24, 44))
    for _ in range(6):
        side = rnd.choice((0, 1))
        y = rnd.randrange(320)
        x = rnd.randint(10, 26) if side == 0 else W - rnd.randint(10, 26)
        for i in range(rnd.randint(8, 16)):
            near.put(x, y + i, "k")
            if i < 5:
                near.put(x + (1 if side == 0 else -1), y + i, "k")
    out["near"] = near

    ground = Canvas(110)
    for _ in range(6):
        ground.ellipse(rnd.randrange(-20, W + 20), rnd.randint(84, 96), rnd.randint(30, 50),
                       rnd.randint(16, 26), "d", "s", dither=True)
    ground.rect(0, 92, W, 110, "n")
    out["ground"] = ground
    return out


# Desert: a canyon at dusk, strata of sandstone, dust in the air and a low sun.

def strata_side(cv, rnd, side, reach, colours):
    y = 0
    k = 0
    while y < cv.h:
        h = rnd.randint(10, 22)
        w = rnd.randint(reach // 2, reach)
        c = colours[k % len(colours)]
        for yy in range(y, y + h):
            edge = w + int(2 * math.sin(yy * 0.7))
            for i in range(edge):
                x = i if side == 0 else W - 1 - i
                cv.put(x, yy, c)
            x = edge if side == 0 else W - 1 - edge
            cv.put(x, yy, "k")
        y += h
        k += 1


def desert(rnd):
    out = {}
    sky = Canvas(320)
    sky.gradient([(0, "n"), (110, "p"), (320, "b")])
    stars(sky, rnd, 10, ["d"], 0, 90)
    out["sky"] = sky

    far = Canvas(320, wrap=True)
    strata_side(far, rnd, 0, 46, ["p", "b"])
    strata_side(far, rnd, W, 46, ["b", "p"])
    out["far"] = far

    mid = Canvas(320, wrap=True)
    for x in (rnd.randint(60, 75), rnd.randint(108, 122)):
        y = 0
        while y < 320:
            h = rnd.randint(14, 26)
            w = rnd.randint(8, 13)
            off = int(wobble(y, 320, 3, 1, x))
            mid.rect(x - w // 2 + off, y, x + w // 2 + off, y + h, "b")
            mid.rect(x + w // 2 - 2 + off, y, x + w // 2 + off, y + h, "k")
            mid.rect(x - w // 2 + off, y, x + w // 2 + off, y + 1, "o")
            y += h
    out["mid"] = mid

    near = Canvas(320, wrap=True)
    strata_side(near, rnd, 0, 24, ["k", "b", "k"])
    strata_side(near, rnd, W, 24, ["k", "k", "b"])
    out["near"] = near

    ground = Canvas(110)
    for _ in range(5):
        ground.ellipse(rnd.randrange(-20, W + 20), rnd.randint(86, 98), rnd.randint(40, 60),
                       rnd.randint(14, 22), "b", "o", dither=True)
    ground.rect(0, 94, W, 110, "k")
    out["ground"] = ground
    return out


# Marsh: willows over dark water, mist lying in bands.

def marsh(rnd):
    out = {}
    sky = Canvas(320)
    sky.gradient([(0, "k"), (150, "D"), (320, "M")])
    stars(sky, rnd, 12, ["S"], 0, 140)
    out["sky"] = sky

    far = Canvas(320, wrap=True)
    for x in (24, 86, 150):
        trunk(far, x + rnd.randint(-5, 5), rnd.randint(6, 8), "D", "k", amp=2,
              phase=rnd.uniform(0, 6))
    for _ in range(8):
        cx, cy = rnd.randrange(W), rnd.randrange(320)
        clump(far, rnd, cx, cy, rnd.randint(10, 14), "D", "k", count=5)
        for i in range(rnd.randint(4, 7)):
            x = cx + rnd.randint(-12, 12)
            far.line(x, cy, x, cy + rnd.randint(12, 28), "D")
    out["far"] = far

    mid = Canvas(320, wrap=True)
    for x in (44, 136):
        trunk(mid, x + rnd.randint(-5, 5), rnd.randint(9, 12), "M", "k", "D", amp=3,
              phase=rnd.uniform(0, 6), knots=(rnd, "k"))
    for _ in range(7):
        cx, cy = rnd.randrange(W), rnd.randrange(320)
        clump(mid, rnd, cx, cy, rnd.randint(9, 13), "M", "D", "k", count=5)
        for i in range(rnd.randint(5, 9)):
            x = cx + rnd.randint(-14, 14)
            mid.line(x, cy, x, cy + rnd.randint(14, 36), rnd.choice("MMD"))
    out["mid"] = mid

    near = Canvas(320, wrap=True)
    for side in (0, W):
        for _ in range(5):
            clump(near, rnd, side + rnd.randint(-6, 6), rnd.randrange(320), rnd.randint(10, 16),
                  "k", "M", count=5)
    for _ in range(10):
        x = rnd.choice((rnd.randint(4, 30), rnd.randint(W - 30, W - 4)))
        y = rnd.randrange(320)
        near.line(x, y, x, y + rnd.randint(20, 50), "k")
    out["near"] = near

    ground = Canvas(110)
    for x in range(0, W, 2):
        h = rnd.randint(10, 34)
        ground.line(x + rnd.choice((0, 1)), 90, x + rnd.choice((-1, 0, 1)), 90 - h,
                    rnd.choice("kMMO"))
    ground.rect(0, 88, W, 110, "D")
    for y in range(92, 110, 4):
        for x in range(rnd.randint(0, 8), W, rnd.randint(14, 24)):
            ground.line(x, y, x + rnd.randint(3, 8), y, "S")
    out["ground"] = ground
    return out


RECIPES = {"forest": forest, "autumn": autumn, "tundra": tundra, "desert": desert,
           "marsh": marsh}


def main(argv):
    envs = argv or list(RECIPES)
    grids = []
    for env in envs:
        if env not in RECIPES:
            print(f"unknown environment {env}; one of {', '.join(RECIPES)}", file=sys.stderr)
            return 2
        rnd = random.Random(env)
        for name, cv in RECIPES[env](rnd).items():
            grids.append(write(env, name, cv))
    return subprocess.call([sys.executable, TOOL] + grids)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
