#!/usr/bin/env bash
# Configures and builds everything once into build/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${DRIX_BUILD_DIR:-$root/build}"
extra=()
[ "${CI:-}" = "true" ] && extra+=(-DDRIX_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
