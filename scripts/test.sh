#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
cd "${DRIX_BUILD_DIR:-$root/build}"
# Every test carries a label (tests/CMakeLists.txt lists them), so that
# `ctest -L unit` and the other selections leave none out.
if ctest -N -LE '^(unit|window|pty|slow|package|timing)$' | grep -E '^ *Test +#'; then
  echo "these tests have no label; give them one (tests/CMakeLists.txt lists the labels)" >&2
  exit 1
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
