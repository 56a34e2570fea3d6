#!/bin/sh
# The cost of update and draw per frame in level play: each level played
# headless along the level checker's way through it
# (`kipwren-run --null --bench --input WAY`), several runs, the median of the
# runs' medians and 99th percentiles in microseconds.
#
# Usage: scripts/level_bench.sh [-n RUNS] [-b OTHER_BUILD] [BUILD] [W-L ...]
#   -n RUNS         runs of each level and build (default 5)
#   -b OTHER_BUILD  a second build folder, run in turn with BUILD (one run of
#                   each, then the next), on BUILD's level files, so that both
#                   play the same levels; the last column is OTHER / BUILD
#   BUILD           the optimised build folder (default build)
#   W-L             the levels, as 5-10; none: every level with a way, the
#                   busiest first (one run each unless -n is given)
#
# The ways are the ones the level check saved (BUILD/levels-ways, written by
# `ctest -R levels.check`); a level without a saved way gets one from
# `kipwren-levelcheck --solution W L`.
set -eu
runs=""
other=""
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    -b) other="$2"; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
build="build"
case "${1:-}" in
  ""|[0-9]*-[0-9]*) ;;
  *) build="$1"; shift ;;
esac
levels="$*"
ranking=false
if [ -z "$levels" ]; then
  ranking=true
  [ -n "$runs" ] || runs=1
fi
[ -n "$runs" ] || runs=5

runner="$build/tools/run/kipwren-run"
[ -x "$runner" ] || { echo "level_bench: no $runner (build first)" >&2; exit 2; }
if [ -n "$other" ]; then
  other_runner="$other/tools/run/kipwren-run"
  [ -x "$other_runner" ] || { echo "level_bench: no $other_runner" >&2; exit 2; }
fi
ways="$build/levels-ways"
work=$(mktemp -d "${TMPDIR:-/tmp}/level-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

if $ranking; then
  for w in $(seq 1 15); do
    for l in $(seq 1 10); do levels="$levels $w-$l"; done
  done
fi

# The way through W-L: its file, and the frames its run needs.
way_for() {
  file="$ways/world$1-level$2.txt"
  if [ ! -f "$file" ]; then
    file="$work/world$1-level$2.txt"
    "$build/tools/levelcheck/kipwren-levelcheck" --solution "$1" "$2" >"$file" 2>/dev/null || return 1
  fi
  echo "$file"
}

# One run: prints "MEDIAN P99".
bench_once() {
  exe="$1" w="$2" l="$3" file="$4" frames="$5"
  "$exe" --null --bench --seed 1 --world "$w" --level "$l" --input "$file" --frames "$frames" \
    --level-file "$build/assets/world$w.kwl" 2>/dev/null |
    sed -n 's/^{"frames":[0-9]*,"median_us":\([0-9.]*\),"p99_us":\([0-9.]*\),.*/\1 \2/p'
}

median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }

if [ -n "$other" ]; then
  printf '%-6s %12s %10s %12s %10s %10s\n' level median_us p99_us other_med other_p99 ratio
else
  printf '%-6s %12s %10s\n' level median_us p99_us
fi
: >"$work/table"
for level in $levels; do
  w=${level%-*} l=${level#*-}
  file=$(way_for "$w" "$l") || { echo "level_bench: no way through $level" >&2; continue; }
  frames=$(sed -n 's/^# kipwren-run .*--frames \([0-9]*\).*/\1/p' "$file" | head -1)
  [ -n "$frames" ] || frames=3600
  : >"$work/a"
  : >"$work/b"
  i=0
  while [ "$i" -lt "$runs" ]; do
    bench_once "$runner" "$w" "$l" "$file" "$frames" >>"$work/a"
    [ -z "$other" ] || bench_once "$other_runner" "$w" "$l" "$file" "$frames" >>"$work/b"
    i=$((i + 1))
  done
  med=$(cut -d' ' -f1 "$work/a" | median)
  p99=$(cut -d' ' -f2 "$work/a" | median)
  if [ -n "$other" ]; then
    omed=$(cut -d' ' -f1 "$work/b" | median)
    op99=$(cut -d' ' -f2 "$work/b" | median)
    ratio=$(awk -v a="$omed" -v b="$med" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}')
    line=$(printf '%-6s %12s %10s %12s %10s %10s' "$level" "$med" "$p99" "$omed" "$op99" "$ratio")
  else
    line=$(printf '%-6s %12s %10s' "$level" "$med" "$p99")
  fi
  if $ranking; then echo "$line" >>"$work/table"; else echo "$line"; fi
done
if $ranking; then sort -k2 -n -r "$work/table"; fi
