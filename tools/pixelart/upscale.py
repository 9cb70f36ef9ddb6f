#!/usr/bin/env python3
"""Scales pixel-art PNGs up by a whole factor, each pixel a square block (nearest neighbour).

Reads 8-bit RGB, RGBA, grey and indexed PNGs (not interlaced), the kinds the game and the art
tools write, and writes RGBA. Needs nothing beyond Python itself.

Usage: upscale.py [--scale N] IN OUT     (N defaults to 3)
"""

import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, plte, trns = 8, b"", None, None
    width = height = depth = ctype = interlace = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            plte = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(ctype)
    if depth != 8 or channels is None or interlace:
        raise ValueError(f"{path}: only 8-bit, non-interlaced PNGs are read")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    pixels = []
    for line in rows:
        out = bytearray()
        for x in range(width):
            px = line[x * channels:(x + 1) * channels]
            if ctype == 6:
                out += px
            elif ctype == 2:
                out += px + b"\xff"
            elif ctype == 0:
                out += bytes([px[0]] * 3) + b"\xff"
            elif ctype == 4:
                out += bytes([px[0]] * 3) + px[1:2]
            else:
                i = px[0]
                alpha = trns[i] if trns and i < len(trns) else 255
                out += plte[3 * i:3 * i + 3] + bytes([alpha])
        pixels.append(out)
    return width, height, pixels


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def upscale(src, dst, n):
    width, height, rows = read_png(src)
    out = []
    for line in rows:
        wide = bytearray()
        for x in range(width):
            wide += line[4 * x:4 * x + 4] * n
        out.extend([wide] * n)
    write_png(dst, width * n, height * n, out)


def main(argv):
    n = 3
    if len(argv) >= 2 and argv[0] == "--scale":
        n = int(argv[1])
        argv = argv[2:]
    if len(argv) != 2 or n < 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        upscale(argv[0], argv[1], n)
    except (OSError, ValueError, zlib.error) as err:
        print(f"upscale: {err}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
