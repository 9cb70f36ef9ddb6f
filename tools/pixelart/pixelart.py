#!/usr/bin/env python3
"""Turns readable text grids into pixel-art PNG sheets and their JSON descriptions.

A grid file (.grid) paints one sheet, one character per pixel, each character a colour of the
shared palette (legend.txt beside this tool, plus "key" lines in the grid):

    # comment
    size 20 24          frame width and height in pixels
    pivot 10 24         pivot in pixels from the frame's left and top edges
    ppu 100             pixels per world unit
    duration 100        default frame duration in milliseconds
    key x sand          extra or overriding key for this grid
    frame               a new frame: the next <height> lines are its rows
    frame copy 0 0 -1   a copy of frame 0 moved by (dx, dy) pixels (dy < 0 moves up); no rows
    frame base 0        rows follow; '-' keeps frame 0's pixel there
    frame base 0 rows 16 20   only rows 16..20 follow; the others are frame 0's
    frame duration 200  any frame line may set its own duration

The tool writes <stem>.png (frames side by side, left to right) and <stem>.json next to the grid
in the array layout of the common pixel-art editors' JSON export ("frames" with "filename",
"frame", "duration"...; "meta" with "image", "size", "frameTags"). Anything else already in the
JSON (the "vanta" section with hitbox groups, and per-frame "properties") is kept, so hitboxes
added by hand survive a repaint.

Usage: pixelart.py [--preview DIR] [--scale N] GRID...
"""

import json
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PALETTE = os.path.join(ROOT, "assets", "palette.json")
LEGEND = os.path.join(HERE, "legend.txt")

# Keys of a frame entry that this tool owns; every other key of an existing entry is kept.
FRAME_KEYS = {"filename", "frame", "rotated", "trimmed", "spriteSourceSize", "sourceSize",
              "duration"}


class GridError(Exception):
    pass


def parse_hex(text):
    h = text.lstrip("#")
    if len(h) == 6:
        h += "ff"
    if len(h) != 8:
        raise GridError(f"bad colour {text}")
    return tuple(int(h[i:i + 2], 16) for i in range(0, 8, 2))


def load_palette():
    with open(PALETTE) as f:
        data = json.load(f)
    return {name: parse_hex(hexval) for name, hexval in data["colors"]}


def load_legend(palette):
    keys = {}
    with open(LEGEND) as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            ch, name = line.split()
            if name not in palette:
                raise GridError(f"{LEGEND}:{n}: unknown palette colour {name}")
            keys[ch] = palette[name]
    return keys


class Sheet:
    def __init__(self, path, palette, legend):
        self.path = path
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.w = self.h = None
        self.pivot = None
        self.ppu = 100
        self.duration = 100
        self.keys = dict(legend)
        self.frames = []  # each: (rows of colour tuples, duration)
        self.palette = palette
        self.parse()

    def fail(self, n, msg):
        raise GridError(f"{self.path}:{n}: {msg}")

    def parse(self):
        with open(self.path) as f:
            lines = [l.rstrip("\n") for l in f]
        i = 0
        while i < len(lines):
            n = i + 1
            line = lines[i].strip()
            i += 1
            if not line or line.startswith("#"):
                continue
            words = line.split()
            cmd = words[0]
            if cmd == "size":
                self.w, self.h = int(words[1]), int(words[2])
            elif cmd == "pivot":
                self.pivot = (float(words[1]), float(words[2]))
            elif cmd == "ppu":
                self.ppu = float(words[1])
            elif cmd == "duration":
                self.duration = int(words[1])
            elif cmd == "key":
                if words[2] not in self.palette:
                    self.fail(n, f"unknown palette colour {words[2]}")
                self.keys[words[1]] = self.palette[words[2]]
            elif cmd == "frame":
                if self.w is None:
                    self.fail(n, "'size' must come before the first frame")
                i = self.parse_frame(words[1:], lines, i, n)
            else:
                self.fail(n, f"unknown directive {cmd}")
        if not self.frames:
            raise GridError(f"{self.path}: no frames")
        if self.pivot is None:
            self.pivot = (self.w / 2, self.h)

    def parse_frame(self, args, lines, i, n):
        duration = self.duration
        copy = base = None
        first, last = 0, self.h - 1
        j = 0
        while j < len(args):
            if args[j] == "copy":
                copy = (int(args[j + 1]), int(args[j + 2]) if len(args) > j + 2 else 0,
                        int(args[j + 3]) if len(args) > j + 3 else 0)
                j += 4
            elif args[j] == "base":
                base = int(args[j + 1])
                j += 2
            elif args[j] == "rows":
                first, last = int(args[j + 1]), int(args[j + 2])
                j += 3
            elif args[j] == "duration":
                duration = int(args[j + 1])
                j += 2
            else:
                self.fail(n, f"unknown frame option {args[j]}")
        for k in (copy[0] if copy else None, base):
            if k is not None and not 0 <= k < len(self.frames):
                self.fail(n, f"frame {k} does not exist yet")
        if (first, last) != (0, self.h - 1) and (base is None or not 0 <= first <= last < self.h):
            self.fail(n, "'rows' needs a base frame and rows inside the frame")
        if copy:
            src, dx, dy = self.frames[copy[0]][0], copy[1], copy[2]
            clear = (0, 0, 0, 0)
            rows = [[clear] * self.w for _ in range(self.h)]
            for y in range(self.h):
                for x in range(self.w):
                    sx, sy = x - dx, y - dy
                    if 0 <= sx < self.w and 0 <= sy < self.h:
                        rows[y][x] = src[sy][sx]
            self.frames.append((rows, duration))
            return i
        rows = [list(r) for r in self.frames[base][0][:first]] if base is not None else []
        while len(rows) <= last:
            if i >= len(lines):
                self.fail(i, f"frame {len(self.frames)} has {len(rows)} of {self.h} rows")
            text = lines[i]
            i += 1
            if text.strip().startswith("#"):
                continue
            text = text.strip()
            if len(text) != self.w:
                self.fail(i, f"row is {len(text)} wide, expected {self.w}")
            row = []
            for x, ch in enumerate(text):
                if ch == "-" and base is not None:
                    row.append(self.frames[base][0][len(rows)][x])
                elif ch in self.keys:
                    row.append(self.keys[ch])
                else:
                    self.fail(i, f"unknown key '{ch}'")
            rows.append(row)
        if base is not None:
            rows += [list(r) for r in self.frames[base][0][last + 1:]]
        self.frames.append((rows, duration))
        return i

    def strip(self):
        width = self.w * len(self.frames)
        pixels = [[(0, 0, 0, 0)] * width for _ in range(self.h)]
        for f, (rows, _) in enumerate(self.frames):
            for y in range(self.h):
                pixels[y][f * self.w:(f + 1) * self.w] = rows[y]
        return pixels


def write_png(path, pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_json(sheet, json_path, image_name):
    old = {}
    if os.path.exists(json_path):
        with open(json_path) as f:
            old = json.load(f)
    old_frames = old.get("frames", []) if isinstance(old.get("frames"), list) else []
    frames = []
    for i, (_, duration) in enumerate(sheet.frames):
        entry = {
            "filename": f"{sheet.name} {i}",
            "frame": {"x": i * sheet.w, "y": 0, "w": sheet.w, "h": sheet.h},
            "rotated": False,
            "trimmed": False,
            "spriteSourceSize": {"x": 0, "y": 0, "w": sheet.w, "h": sheet.h},
            "sourceSize": {"w": sheet.w, "h": sheet.h},
            "duration": duration,
        }
        if i < len(old_frames):
            entry.update({k: v for k, v in old_frames[i].items() if k not in FRAME_KEYS})
        frames.append(entry)
    meta = dict(old.get("meta", {}))
    meta.update({
        "app": "tools/pixelart",
        "image": image_name,
        "format": "RGBA8888",
        "size": {"w": sheet.w * len(sheet.frames), "h": sheet.h},
        "scale": "1",
    })
    # The tag named after the sheet spans every frame; tags added by hand are kept while they fit.
    tags = [t for t in meta.get("frameTags", []) if t.get("name") != sheet.name]
    tags = [t for t in tags if t.get("to", 0) < len(frames)]
    meta["frameTags"] = [{"name": sheet.name, "from": 0, "to": len(frames) - 1,
                          "direction": "forward"}] + tags
    vanta = dict(old.get("vanta", {}))
    vanta.setdefault("version", "1.0")
    whole = lambda v: int(v) if float(v).is_integer() else v
    vanta["pixelsPerUnit"] = whole(sheet.ppu)
    vanta["pivot"] = {"x": whole(sheet.pivot[0]), "y": whole(sheet.pivot[1])}
    out = {"frames": frames, "meta": meta, "vanta": vanta}
    for k, v in old.items():
        out.setdefault(k, v)
    with open(json_path, "w") as f:
        f.write(format_json(out) + "\n")


def format_json(out):
    """Indented like the editors' export, with each frame on one line so diffs stay readable."""
    parts = []
    for key, value in out.items():
        if key == "frames":
            rows = ",\n".join("    " + json.dumps(fr) for fr in value)
            parts.append(f'  "frames": [\n{rows}\n  ]')
        else:
            body = json.dumps(value, indent=2).replace("\n", "\n  ")
            parts.append(f"  {json.dumps(key)}: {body}")
    return "{\n" + ",\n".join(parts) + "\n}"


def write_preview(sheet, path, scale):
    """Frames enlarged on a checkerboard with a pivot tick, for looking at the art."""
    pixels = sheet.strip()
    h, w = len(pixels), len(pixels[0])
    gap = 2
    fw = sheet.w
    out_w = (fw + gap) * len(sheet.frames) * scale
    out = []
    for y in range(h * scale):
        row = []
        for f in range(len(sheet.frames)):
            for x in range((fw + gap) * scale):
                px, py = x // scale, y // scale
                if px >= fw:
                    row.append((255, 255, 255, 255))
                    continue
                check = ((x // (scale * 2)) + (y // (scale * 2))) % 2
                bg = (200, 205, 214) if check else (170, 176, 190)
                c = pixels[py][f * fw + px]
                if c[3] == 0:
                    col = bg
                else:
                    col = c[:3]
                if px == int(sheet.pivot[0]) and py == min(h - 1, int(sheet.pivot[1])) and c[3] == 0:
                    col = (255, 0, 255)
                row.append(col + (255,))
        out.append(row[:out_w])
    write_png(path, out)


def main(argv):
    preview, scale, grids = None, 8, []
    it = iter(argv)
    for a in it:
        if a == "--preview":
            preview = next(it)
        elif a == "--scale":
            scale = int(next(it))
        else:
            grids.append(a)
    if not grids:
        print(__doc__)
        return 2
    palette = load_palette()
    legend = load_legend(palette)
    status = 0
    for g in grids:
        try:
            sheet = Sheet(g, palette, legend)
        except (GridError, ValueError, IndexError) as e:
            print(f"error: {e}", file=sys.stderr)
            status = 1
            continue
        stem = os.path.splitext(g)[0]
        write_png(stem + ".png", sheet.strip())
        write_json(sheet, stem + ".json", os.path.basename(stem) + ".png")
        if preview:
            os.makedirs(preview, exist_ok=True)
            write_preview(sheet, os.path.join(preview, sheet.name + ".png"), scale)
        print(f"{g}: {len(sheet.frames)} frames of {sheet.w}x{sheet.h}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
