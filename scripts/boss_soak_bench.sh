#!/bin/sh
# The boss fight's soak and benchmark.
#
# Soak: ten thousand frames of random input in the fight (after the boss's
# entrance) in a build with AddressSanitizer and UndefinedBehaviorSanitizer,
# several seeds; reports every crash or sanitizer finding and the peak memory.
# Benchmark: the cost of update and draw per frame in the optimised build:
# the fight as the planning player fights it (every frame of the fight, and
# its busiest frames, with 20 projectiles or more in the air), then
# `kipwren-run --null --bench --world 15 --level 10` playing the same fight
# back from the input script the player wrote.
#
# Usage: scripts/boss_soak_bench.sh [SEEDS] [BUILD] [SANITIZER_BUILD]
#   SEEDS            how many soak runs, seeds 1..SEEDS (default 3)
#   BUILD            the optimised build folder (default build)
#   SANITIZER_BUILD  the sanitizer build folder (default build-asan, the one
#                    `./test.sh --sanitize` uses), configured if missing
set -eu
seeds="${1:-3}"
build="${2:-build}"
sbuild="${3:-build-asan}"
entrance=1200        # the frames before the fight starts
soak_frames=10000    # random input in the fight
fight_frames=20800   # seed 3: the fight from frame 1,186 to the twentieth hit (20,738)
whole_frames=60000   # seed 3: the whole level and the world-complete screen, to the ending (44,983)

echo "== sanitizer build in $sbuild"
if [ ! -f "$sbuild/build.ninja" ]; then
  cmake -S . -B "$sbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKW_SANITIZE=ON >/dev/null
fi
cmake --build "$sbuild" -j6 --target kipwren-bossfight >/dev/null

failures=0
peak_max=0
seed=1
while [ "$seed" -le "$seeds" ]; do
  log="$sbuild/boss-soak-$seed.log"
  set +e
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    /usr/bin/time -f 'peak_kb %M' "$sbuild/tools/bossfight/kipwren-bossfight" --random --seed "$seed" \
    --score 9999995 --frames $((entrance + soak_frames)) >"$log" 2>&1
  status=$?
  set -e
  peak=$(sed -n 's/^peak_kb \([0-9]*\)$/\1/p' "$log" | tail -1)
  findings=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" || true)
  result=$(grep '^{"frames"' "$log" | tail -1)
  echo "soak seed $seed: exit $status, sanitizer findings $findings, peak memory ${peak:-?} kB"
  echo "  $result"
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    failures=$((failures + 1))
    grep -E -A12 'ERROR: |runtime error:' "$log" | head -40 || true
  fi
  [ -n "$peak" ] && [ "$peak" -gt "$peak_max" ] && peak_max=$peak
  seed=$((seed + 1))
done
echo "soak: $seeds runs of $soak_frames frames of random input in the fight, $failures failed, peak memory $peak_max kB"

# Random input seldom lands a hit, so the fight's later stages, the defeat
# and the rebuild get a run of their own: the whole fight as the planning
# player fights it, to the exit, under the same sanitizers.
log="$sbuild/boss-soak-planned.log"
set +e
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  /usr/bin/time -f 'peak_kb %M' "$sbuild/tools/bossfight/kipwren-bossfight" --seed 3 --score 500000 \
  --frames $whole_frames --until-ending >"$log" 2>&1
status=$?
set -e
peak=$(sed -n 's/^peak_kb \([0-9]*\)$/\1/p' "$log" | tail -1)
findings=$(grep -c -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" || true)
echo "planned fight to the exit (seed 3): exit $status, sanitizer findings $findings, peak memory ${peak:-?} kB"
echo "  $(grep '^{"frames"' "$log" | tail -1)"
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  failures=$((failures + 1))
  grep -E -A12 'ERROR: |runtime error:' "$log" | head -40 || true
fi

echo "== benchmark ($build)"
cmake --build "$build" -j6 --target kipwren-run kipwren-bossfight >/dev/null
# The planning player fights to the twentieth hit and writes its buttons;
# kipwren-run plays them back (the same seed and score give the same fight)
# and measures every frame from the level's start to the end of the fight.
script="$build/boss-fight-input.txt"
echo "the fight as the planning player fights it (seed 3), measured in the tool:"
"$build/tools/bossfight/kipwren-bossfight" --bench --seed 3 --score 500000 --frames $fight_frames \
  --script "$script" | tee "$build/boss-fight-bench.log" | grep '"bench"'
grep '^{"frames"' "$build/boss-fight-bench.log"
echo "kipwren-run --null --bench --world 15 --level 10 over the same fight (its input script):"
"$build/tools/run/kipwren-run" --null --bench --world 15 --level 10 --mode 0 --score 500000 --seed 3 \
  --frames $fight_frames --input "$script"
echo "machine load: $(uptime)"
[ "$failures" -eq 0 ]
