#!/usr/bin/env bash
# Installs what is missing, builds, and starts the tool. With no serial
# adapter attached and no port named in DRIX_PORTS or ports.ini, a simulated
# controller is started and the tool searches for it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
build="${DRIX_BUILD_DIR:-$root/build}"

# The tool keeps its settings in the working folder when they are there; it
# finds its texts, help and the default access value in data/ itself, as an
# installed tool finds them in share/drix-tool/.
work="${DRIX_WORK_DIR:-$root/run}"
mkdir -p "$work"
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

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/src/drix-tool" "$@"
  exit $?
fi

if [ "${DRIX_XVFB:-}" = "1" ]; then
  # For screenshots and scripted checks: the window on a virtual screen that
  # nobody sees; it runs until it is closed or this script is stopped.
  echo "Running the tool on a virtual display (Xvfb); stop it with Ctrl-C."
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/src/drix-tool" "$@"
  exit $?
fi

# No display: a window would run where nobody can see it. Show what the
# command-line tool sees instead, and say how to get the window.
cat <<EOT
No display found (DISPLAY and WAYLAND_DISPLAY are unset), so the window cannot be shown here.
To see the window: run this script in a desktop session, or log in with
"ssh -X" (X forwarding) and run it there.
Without a window, drix-cli does the same work from the shell:
  $build/src/cli/drix-cli scan
  $build/src/cli/drix-cli params
  $build/src/cli/drix-cli --help
EOT
echo
echo "\$ drix-cli scan"
"$build/src/cli/drix-cli" scan || echo "(drix-cli scan ended with exit code $?)"
