#!/usr/bin/env python3
"""Builds a ground rule tile from its five authored parts.

A parts grid (ground/<env>_parts.grid, painted like any grid of tools/pixelart) holds five
16 x 16 pieces, in this order:

    0 solo    a block open on every side: its four quarters are outer corners
    1 fill    a block surrounded by ground
    2 row     open above and below: top edge in its upper quarters, bottom edge in its lower
    3 column  open left and right: the two side edges
    4 inner   sides closed, diagonals open: its four quarters are inner corners

Each quarter of a block depends only on the side above or below it, the side beside it and the
corner between them, so the 256 ways the eight neighbours can be ground or not come down to 47
pictures. This script puts them together from the quarters, writes ground/<env>_ground_sheet.grid
and paints it with tools/pixelart/pixelart.py, and writes <env>_ground.json: the rule tile, one
rule per picture, the solo block as its default.

Usage: compose_ground.py ENV...      (e.g. compose_ground.py autumn forest)
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "pixelart"))
import pixelart  # noqa: E402

SIZE = 16
HALF = SIZE // 2
SOLO, FILL, ROW, COLUMN, INNER = range(5)

# Neighbour order of the rule pictures: top left, top, top right, left, right, bottom left,
# bottom, bottom right.
TL, T, TR, L, R, BL, B, BR = range(8)
# Each quarter: (its x and y in the block, the side above or below, the side beside, the corner).
QUARTERS = [((0, 0), T, L, TL), ((HALF, 0), T, R, TR), ((0, HALF), B, L, BL),
            ((HALF, HALF), B, R, BR)]


def quarter_piece(ground, vertical, beside, corner):
    if not ground[vertical] and not ground[beside]:
        return SOLO
    if not ground[vertical]:
        return ROW
    if not ground[beside]:
        return COLUMN
    return FILL if ground[corner] else INNER


def read_parts(path):
    """The header lines (size, pivot, keys...) and the five pieces as rows of characters."""
    header, frames, rows = [], [], None
    with open(path) as f:
        for n, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line == "frame":
                rows = []
                frames.append(rows)
                continue
            if rows is None:
                header.append(line)
                continue
            if line.split()[0] == "frame" or len(line) != SIZE:
                sys.exit(f"{path}:{n}: parts are plain frames of {SIZE} characters per row")
            rows.append(line)
    if len(frames) != 5 or any(len(f) != SIZE for f in frames):
        sys.exit(f"{path}: needs exactly five frames of {SIZE} rows")
    return header, frames


def cases():
    """Every distinct picture: its four quarter pieces and its rule picture."""
    seen = {}
    for mask in range(256):
        ground = [(mask >> i) & 1 == 1 for i in range(8)]
        pieces = tuple(quarter_piece(ground, v, s, c) for _, v, s, c in QUARTERS)
        if pieces in seen:
            continue
        cells = []
        for i in range(8):
            diagonal = i in (TL, TR, BL, BR)
            if diagonal:
                sides = {TL: (T, L), TR: (T, R), BL: (B, L), BR: (B, R)}[i]
                matters = ground[sides[0]] and ground[sides[1]]
                cells.append(("#" if ground[i] else ".") if matters else "?")
            else:
                cells.append("#" if ground[i] else ".")
        rule = [cells[0] + cells[1] + cells[2], cells[3] + "+" + cells[4],
                cells[5] + cells[6] + cells[7]]
        seen[pieces] = rule
    # The block open on every side first: it is the default picture too.
    return sorted(seen.items(), key=lambda kv: (kv[0] != (SOLO,) * 4, kv[0]))


def compose(frames, pieces):
    out = [[None] * SIZE for _ in range(SIZE)]
    for ((qx, qy), _, _, _), piece in zip(QUARTERS, pieces):
        for y in range(qy, qy + HALF):
            for x in range(qx, qx + HALF):
                out[y][x] = frames[piece][y][x]
    return ["".join(r) for r in out]


def build(env):
    parts = os.path.join(HERE, "ground", f"{env}_parts.grid")
    header, frames = read_parts(parts)
    all_cases = cases()
    sheet_stem = f"{env}_ground_sheet"
    lines = [f"# Made by compose_ground.py from {env}_parts.grid; repaint the parts, not this.",
             *header]
    for i, (pieces, rule) in enumerate(all_cases):
        lines.append(f"# {i}: {' '.join(rule)}")
        lines.append("frame")
        lines += compose(frames, pieces)
    grid = os.path.join(HERE, "ground", sheet_stem + ".grid")
    with open(grid, "w") as f:
        f.write("\n".join(lines) + "\n")
    if pixelart.main([grid]) != 0:
        sys.exit(f"painting {grid} failed")
    tile = {
        "kind": "rule",
        "sheet": f"ground/{sheet_stem}.png",
        "cell": [SIZE, SIZE],
        "pixelsPerUnit": 100,
        "pivot": [0.5, 0.5],
        "default": [0, 0],
        "rules": [{"sprite": [i, 0], "neighbors": rule} for i, (_, rule) in enumerate(all_cases)],
    }
    # One rule a line, so the rule pictures read as pictures.
    text = "{\n" + ",\n".join(f"  {json.dumps(k)}: {json.dumps(v)}" for k, v in tile.items()
                                if k != "rules")
    rules = ",\n".join("    " + json.dumps(r) for r in tile["rules"])
    with open(os.path.join(HERE, f"{env}_ground.json"), "w") as f:
        f.write(text + ',\n  "rules": [\n' + rules + "\n  ]\n}\n")
    print(f"{env}: {len(all_cases)} pictures")


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    for env in argv:
        build(env)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
