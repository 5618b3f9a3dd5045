#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool. With no serial
# adapter attached and no port named in DRIX_PORTS or ports.ini, a simulated
# controller is started and the tool searches for it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${DRIX_BUILD_DIR:-$root/build}"

# The tool opens its settings and text files in the working directory.
work="${DRIX_WORK_DIR:-$root/run}"
mkdir -p "$work"
for f in "$root"/data/*.ini "$root"/data/*.conf; do
  [ -e "$f" ] || continue
  [ -e "$work/$(basename "$f")" ] || cp "$f" "$work/"
done
[ -d "$root/data/help" ] && [ ! -e "$work/help" ] && cp -r "$root/data/help" "$work/help"
cd "$work"

sim_pid=""
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT

real_ports=$(ls /dev/ttyUSB* /dev/ttyACM* 2>/dev/null || true)
if [ -z "${DRIX_PORTS:-}" ] && [ ! -s ports.ini ] && [ -z "$real_ports" ]; then
  echo "No controller attached: starting a simulated one (drix-sim, 19200 baud, drive address 1)."
  "$build/sim/drix-sim" --baud 19200 --drives 1 --link "$work/sim-port" ${DRIX_SIM_ARGS:-} > "$work/sim.log" 2>&1 &
  sim_pid=$!
  for _ in $(seq 1 50); do [ -e "$work/sim-port" ] && break; sleep 0.1; done
  export DRIX_PORTS="COM1=$work/sim-port"
  # Let the tool find the simulated controller by its search.
  [ -e DRIX.ini ] || printf 'DRIX Schnittstellendaten:\r\nAutoscan=1\r\n' > DRIX.ini
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the tool on a virtual display (Xvfb)."
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/src/drix-tool" "$@"
else
  "$build/src/drix-tool" "$@"
fi
