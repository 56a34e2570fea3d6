#!/usr/bin/env bash
# Build Kip Wren with its tools and run the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts/setup.sh
kw_build all
cd "$KW_BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" "$@"
