#!/usr/bin/env python3
"""Figure against ground and the loudness of the music, measured on a build.

    tools/analysis/measure.py [--build DIR] [--art] [--music] [--world W]... [--level L]
                              [--keep DIR]

Art: for each world, level L (1 by default) is played headless and frame 240 is captured (the
level's opening wipe is over by then and the hero stands at the start); the level grid says which 16 x 16 cells are wall tiles ("1") and which are open ("0").
The table gives the mean brightness (luma of the gamma-encoded colour, 0..1) and saturation
(HSV) of the open background, of all wall cells and of the wall cells on an edge (beside an open
cell), and whether the walls stand out: at least 0.10 brighter or darker than the background and
more saturated than it.

Music: every song the build made (build/assets/*.ogg less the sound effects) with its integrated
loudness, true peak and, for an intro, its loudness against its loop's; then the sound effects.

Only the standard library: the PNG reader below handles the 8-bit RGB and RGBA files our tools
write.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import zlib

WORLDS = range(1, 16)
CELL = 16
CORE_SOUNDS = {1: "cursor", 5: "jump", 6: "coin", 8: "block", 17: "tally", 23: "page"}


def read_png(path):
    """Returns (width, height, rows) with rows a list of bytes objects of RGB triples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat = 8, []
    width = height = depth = colour = interlace = None
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width = int.from_bytes(body[0:4], "big")
            height = int.from_bytes(body[4:8], "big")
            depth, colour, interlace = body[8], body[9], body[12]
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA without interlace is read")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    prev = bytearray(stride)
    rows = []
    at = 0
    for _ in range(height):
        ftype = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            for i in range(stride):
                line[i] = (line[i] + prev[i]) & 255
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        elif ftype != 0:
            raise ValueError(f"{path}: bad filter {ftype}")
        prev = line
        if bpp == 4:
            rgb = bytearray(width * 3)
            rgb[0::3] = line[0::4]
            rgb[1::3] = line[1::4]
            rgb[2::3] = line[2::4]
            rows.append(bytes(rgb))
        else:
            rows.append(bytes(line))
    return width, height, rows


def colour_stats(rows, cells):
    """Mean luma and HSV saturation over the pixels of the given (column, row) cells."""
    lum = sat = 0.0
    n = 0
    for cx, cy in cells:
        for y in range(cy * CELL, cy * CELL + CELL):
            if y >= len(rows):
                continue
            line = rows[y]
            for x in range(cx * CELL, cx * CELL + CELL):
                r, g, b = line[3 * x], line[3 * x + 1], line[3 * x + 2]
                lum += 0.2126 * r + 0.7152 * g + 0.0722 * b
                hi, lo = max(r, g, b), min(r, g, b)
                sat += (hi - lo) / hi if hi else 0.0
                n += 1
    if n == 0:
        return None
    return lum / n / 255.0, sat / n


def measure_world(runner, world, level, keep):
    shot = os.path.join(keep, f"w{world}_l{level}.png")
    cmd = [runner, "--null", "--world", str(world), "--level", str(level), "--frames", "250",
           "--shot", f"240:{shot}", "--grid"]
    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    grid = None
    for line in out.splitlines():
        if line.startswith("{"):
            grid = json.loads(line)
    if grid is None:
        raise RuntimeError(f"{' '.join(cmd)}: no grid printed")
    codes = grid["layer0"]
    rows_n = len(codes)
    cols_n = len(codes[0])
    walls, edges, open_cells = [], [], []
    for y in range(rows_n):
        for x in range(cols_n):
            c = codes[y][x]
            if c == "0":
                open_cells.append((x, y))
            elif c == "1":
                walls.append((x, y))
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < cols_n and 0 <= ny < rows_n and codes[ny][nx] == "0":
                        edges.append((x, y))
                        break
    _, _, rows = read_png(shot)
    return colour_stats(rows, open_cells), colour_stats(rows, walls), colour_stats(rows, edges)


def art_table(runner, worlds, level, keep):
    print(f"## Figure against ground (level {level} of each world, frame 240)\n")
    print("| world | background lum / sat | walls lum / sat | wall edges lum / sat | lum diff | walls stand out |")
    print("|---:|---:|---:|---:|---:|---|")
    failing = 0
    for w in worlds:
        bg, wall, edge = measure_world(runner, w, level, keep)
        if bg is None or wall is None:
            print(f"| {w} | - | - | - | - | no open or wall cells |")
            continue
        diff = wall[0] - bg[0]
        good = abs(diff) >= 0.10 and wall[1] > bg[1]
        failing += 0 if good else 1
        edge_text = f"{edge[0]:.2f} / {edge[1]:.2f}" if edge else "-"
        print(f"| {w} | {bg[0]:.2f} / {bg[1]:.2f} | {wall[0]:.2f} / {wall[1]:.2f} | {edge_text} | "
              f"{diff:+.2f} | {'yes' if good else 'NO'} |")
    print()
    return failing


def music_rows(music_tool, assets):
    out = subprocess.run([music_tool, "--table", assets], capture_output=True, text=True, check=True).stdout
    lines = [l for l in out.splitlines() if l.startswith("|")]
    head = [h.strip() for h in lines[0].strip("|").split("|")]
    rows = {}
    for l in lines[2:]:
        cells = [c.strip() for c in l.strip().strip("|").split("|")]
        rows[cells[0]] = dict(zip(head, cells))
    return rows


def music_table(music_tool, assets):
    rows = music_rows(music_tool, assets)
    has_tp = any("true peak dBTP" in r for r in rows.values())
    peak_key = "true peak dBTP" if has_tp else "peak dBFS"
    print("## Music (integrated loudness, peak, intro against loop)\n")
    print(f"| file | length s | LUFS | {'true peak dBTP' if has_tp else 'sample peak dBFS'} | intro - loop LU | ok |")
    print("|---|---:|---:|---:|---:|---|")
    failing = 0
    for name in sorted(rows):
        if re.fullmatch(r"kwsound\d+\.ogg", name):
            continue
        r = rows[name]
        lufs = float(r["LUFS"])
        peak = float(r[peak_key])
        diff_text = ""
        bad = []
        if peak > -1.5:
            bad.append("peak")
        m = re.fullmatch(r"(.*)I\.ogg", name)
        if m and (m.group(1) + "L.ogg") in rows:
            diff = lufs - float(rows[m.group(1) + "L.ogg"]["LUFS"])
            diff_text = f"{diff:+.1f}"
            if diff < -4.0:
                bad.append("quiet intro")
        failing += 1 if bad else 0
        print(f"| {name} | {float(r['length s']):.1f} | {lufs:.1f} | {peak:.2f} | {diff_text} | "
              f"{', '.join(bad) if bad else 'yes'} |")
    print()
    print("## Sound effects (loudness against the -14 LUFS music bed)\n")
    print(f"| sound | use | length s | LUFS | {'true peak dBTP' if has_tp else 'sample peak dBFS'} |")
    print("|---:|---|---:|---:|---:|")
    sounds = sorted((int(re.search(r"\d+", n).group()), n) for n in rows if re.fullmatch(r"kwsound\d+\.ogg", n))
    for num, name in sounds:
        r = rows[name]
        print(f"| {num} | {CORE_SOUNDS.get(num, '')} | {float(r['length s']):.2f} | {float(r['LUFS']):.1f} | "
              f"{float(r[peak_key]):.2f} |")
    print()
    return failing


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(root, "build"), help="build folder (default: build/)")
    ap.add_argument("--art", action="store_true", help="only the figure against ground")
    ap.add_argument("--music", action="store_true", help="only the music and sounds")
    ap.add_argument("--world", type=int, action="append", help="measure this world (repeatable)")
    ap.add_argument("--level", type=int, default=1, help="level of each world (default 1)")
    ap.add_argument("--keep", help="keep the level captures in this folder")
    a = ap.parse_args()
    both = not a.art and not a.music
    failing = 0
    if a.art or both:
        runner = os.path.join(a.build, "tools", "run", "kipwren-run")
        keep = a.keep or tempfile.mkdtemp(prefix="kw-measure-")
        os.makedirs(keep, exist_ok=True)
        failing += art_table(runner, a.world or WORLDS, a.level, keep)
    if a.music or both:
        failing += music_table(os.path.join(a.build, "tools", "music", "kipwren-music"),
                               os.path.join(a.build, "assets"))
    print(f"{failing} rows fall short")
    return 0


if __name__ == "__main__":
    sys.exit(main())
