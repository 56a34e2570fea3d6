#!/usr/bin/env python3
"""Two screenshots side by side, cropped and scaled, to look at a change at 2x.

    tools/analysis/compare.py BEFORE.png AFTER.png OUT.png [--crop X Y W H] [--scale N]
"""

import argparse
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from measure import read_png  # noqa: E402


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def crop_scale(rows, x, y, w, h, s):
    out = []
    for yy in range(y, y + h):
        line = rows[yy][3 * x:3 * (x + w)]
        wide = b"".join(line[3 * i:3 * i + 3] * s for i in range(w))
        out.extend([wide] * s)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("out")
    ap.add_argument("--crop", type=int, nargs=4, metavar=("X", "Y", "W", "H"))
    ap.add_argument("--scale", type=int, default=2)
    a = ap.parse_args()
    w1, h1, r1 = read_png(a.before)
    _, _, r2 = read_png(a.after)
    x, y, w, h = a.crop or (0, 0, w1, h1)
    s = a.scale
    left, right = crop_scale(r1, x, y, w, h, s), crop_scale(r2, x, y, w, h, s)
    gap = b"\x20\x20\x20" * 8
    rows = [l + gap + r for l, r in zip(left, right)]
    write_png(a.out, 2 * w * s + 8, h * s, rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())
