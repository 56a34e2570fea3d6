#!/usr/bin/env bash
# Build Kip Wren and start it in a window.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts/setup.sh
kw_build kipwren
exec "$KW_BUILD_DIR/kipwren" "$@"
