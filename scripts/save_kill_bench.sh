#!/bin/sh
# Kills a process writing "saved.dat" many times over at random moments and
# checks that every file left behind reads as valid (the test suite does the
# same a few hundred times). Usage: scripts/save_kill_bench.sh [ROUNDS] [BUILD]
set -eu
rounds="${1:-5000}"
build="${2:-build}"
start=$(date +%s)
KW_SAVE_KILL_ROUNDS="$rounds" "$build/tests/kipwren_tests" --gtest_filter='SaveFileKill.*' --gtest_brief=1
end=$(date +%s)
echo "$rounds kills in $((end - start)) s, every file left whole"
