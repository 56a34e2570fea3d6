#!/usr/bin/env bash
# Build Kip Wren with its tools and run the whole test suite.
#
#   ./test.sh [CTEST ARGS...]             in build/
#   ./test.sh --sanitize [CTEST ARGS...]  with AddressSanitizer and UBSan, in build-asan/
#                                         (or KW_SANITIZE=1 ./test.sh)
#   ./test.sh -LE slow                    the quick inner loop: all but the long tests
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--sanitize" ]; then
  KW_SANITIZE=1
  shift
fi
if [ -n "${KW_SANITIZE:-}" ] && [ "${KW_SANITIZE}" != 0 ]; then
  export KW_BUILD_DIR="${KW_BUILD_DIR:-$PWD/build-asan}"
  export KW_CMAKE_ARGS="-DKW_SANITIZE=ON ${KW_CMAKE_ARGS:-}"
  # A finding ends the program that made it, and so fails its test.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0:strict_string_checks=1}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
. ./scripts/setup.sh
kw_build all
cd "$KW_BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
