#!/usr/bin/env python3
"""The level set's figures per world, from the level checker's report.

For every world: how many of its levels run plain left to right, the time
limit as a multiple of the careful (most points) way, its range and median,
and every unavoidable loss. The levels come from the sources of a git
revision (compiled with kipwren-levelc and checked with --level-file), or
from the built-in level files when no revision is given.

    scripts/level_figures.py [--rev REV] [--worlds 1-15] [--build build] [--jobs 6]
                             [--keep DIR]

--keep DIR leaves each world's whole report in DIR/world<N>.txt.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

# A line of a world's table: level, name, time, fastest, careful, limit, loss, shape.
ROW = re.compile(
    r"^\s+(\d+|SR) (.{16}) +(\S+) +(\S+(?: s)?) +(\S+(?: s)?) +(\S+) +(-?\d+|-)  (\S+)")


def parse_worlds(text):
    worlds = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            worlds += range(int(a), int(b) + 1)
        else:
            worlds.append(int(part))
    return worlds


def report(args, world, tmp):
    cmd = [os.path.join(args.build, "tools/levelcheck/kipwren-levelcheck"), "--world", str(world), "--report",
           "--jobs", str(args.jobs)]
    if args.rev:
        src = os.path.join(tmp, f"world{world}.txt")
        kwl = os.path.join(tmp, f"world{world}.kwl")
        with open(src, "wb") as f:
            f.write(subprocess.run(["git", "show", f"{args.rev}:assets/levels/world{world}.txt"], check=True,
                                   stdout=subprocess.PIPE).stdout)
        subprocess.run([os.path.join(args.build, "tools/levelc/kipwren-levelc"), src, kwl], check=True)
        cmd += ["--level-file", kwl]
    # A level that fails still has its line in the table: the exit status is not the point here.
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout


def figures(text):
    rows = []
    in_table = False
    for line in text.splitlines():
        if line.startswith("World "):
            in_table = True
            continue
        m = ROW.match(line) if in_table else None
        if m and m.group(1) != "SR":
            level, name, time, fastest, careful, limit, loss, shape = m.groups()
            rows.append(dict(level=int(level), name=name.strip(), limit=limit, loss=loss, shape=shape,
                             careful=careful, fail=line.rstrip().endswith("FAIL")))
    played = [r for r in rows if r["limit"] not in ("-",)]
    straight = sum(1 for r in played if r["shape"] == "right")
    ratios = sorted(float(r["limit"].rstrip("x")) for r in played)
    losses = [f"{r['level']}: {r['loss']}" for r in rows if r["loss"] not in ("0", "-")]
    fails = [str(r["level"]) for r in rows if r["fail"]]
    return dict(straight=straight, counted=len(played), ratios=ratios, losses=losses, fails=fails, rows=rows)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--rev", help="git revision of the level sources (default: the built-in levels)")
    p.add_argument("--worlds", default="1-15")
    p.add_argument("--build", default="build")
    p.add_argument("--jobs", type=int, default=6)
    p.add_argument("--keep", help="folder for each world's whole report")
    args = p.parse_args()
    print(f"levels: {args.rev or 'built-in'}")
    print("world | left to right | limit / careful: range (median) | unavoidable losses | failing")
    with tempfile.TemporaryDirectory() as tmp:
        for w in parse_worlds(args.worlds):
            text = report(args, w, tmp)
            if args.keep:
                os.makedirs(args.keep, exist_ok=True)
                with open(os.path.join(args.keep, f"world{w}.txt"), "w") as f:
                    f.write(text)
            f = figures(text)
            r = f["ratios"]
            span = f"{r[0]:.1f}x-{r[-1]:.1f}x ({statistics.median(r):.1f}x)" if r else "-"
            print(f"{w:5} | {f['straight']:2} of {f['counted']:2} | {span} | {', '.join(f['losses']) or 'none'} | "
                  f"{', '.join(f['fails']) or '-'}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
