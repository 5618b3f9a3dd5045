#!/usr/bin/env bash
# The package and an installation into a temporary prefix: what is in them,
# their metadata, and that the installed programs find their data from any
# working folder. Usage: test_package.sh SOURCE_DIR BUILD_DIR CPACK CMAKE [fortified|unfortified]
set -euo pipefail
source=$1 build=$2 cpack=$3 cmake=$4 fortify=${5:-fortified}
work=$(mktemp -d /tmp/drix-package-test.XXXXXX)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is not installed (scripts/deps.sh installs it)"; }
need dpkg-deb; need dpkg-shlibdeps; need readelf; need desktop-file-validate; need appstreamcli

echo "== package"
(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/drix-tool /usr/bin/drix-cli /usr/bin/drix-sim \
         /usr/share/drix-tool/DRIX-Texte.ini /usr/share/drix-tool/Par-dt.ini /usr/share/drix-tool/Par-engl.ini \
         /usr/share/drix-tool/help/de-index.html /usr/share/drix-tool/help/en-index.html \
         /usr/share/drix-tool/pictures/bitbtn_program.png /usr/share/drix-tool/udev/61-drix-serial.rules \
         /usr/share/drix-tool/drix-access.conf \
         /usr/share/applications/org.drix.tool.desktop /usr/share/metainfo/org.drix.tool.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/drix-tool.svg /usr/share/icons/hicolor/48x48/apps/drix-tool.png \
         /usr/share/icons/hicolor/256x256/apps/drix-tool.png /usr/share/doc/drix-tool/copyright /usr/share/doc/drix-tool/changelog.gz \
         /usr/share/man/man1/drix-tool.1.gz /usr/share/man/man1/drix-cli.1.gz /usr/share/man/man1/drix-sim.1.gz; do
  grep -qxF "$f" "$work/contents" || fail "$f is not in the package"
done
grep -q "^/usr/lib/udev" "$work/contents" && fail "the udev rule must not be active as installed"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libudev1 libc6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends does not name $lib"
done
[ "$(dpkg-deb -f "$deb" Package)" = drix-tool ] || fail "package name"
# The hardening the distribution expects of its binaries.
dpkg-deb -x "$deb" "$work/unpacked"
# Each readelf listing is read whole before it is searched: grep -q would
# stop reading early and fail the pipe under pipefail.
for exe in drix-tool drix-cli drix-sim; do
  bin="$work/unpacked/usr/bin/$exe"
  headers=$(readelf -hlW "$bin") dynamic=$(readelf -dW "$bin") symbols=$(readelf -sW --dyn-syms "$bin")
  grep -q GNU_RELRO <<<"$headers" || fail "$exe: no read-only relocations"
  grep -Eq "BIND_NOW|FLAGS_1.*NOW" <<<"$dynamic" || fail "$exe: symbols not bound at start"
  grep -q "DYN (" <<<"$headers" || fail "$exe: not position-independent"
  grep -q __stack_chk_fail <<<"$symbols" || fail "$exe: no stack protection"
  if [ "$exe" = drix-tool ] && [ "$fortify" = fortified ]; then
    grep -q "__[a-z]*_chk@" <<<"$symbols" || fail "drix-tool: no fortified calls"
  fi
done

echo "== metadata"
desktop-file-validate "$source/dist/org.drix.tool.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$source/dist/org.drix.tool.metainfo.xml" || fail "appstreamcli validate"
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
  cat "$work/lintian.log"
  grep -q "^E:" "$work/lintian.log" && fail "lintian reports errors"
else
  echo "lintian not installed: not run"
fi

echo "== udev rule"
# udev reads rules in name order: ours must come after the rule that imports
# the USB properties it matches on, and udev must find nothing wrong in it.
runtime_rules=/run/udev/rules.d
if command -v udevadm >/dev/null && mkdir -p "$runtime_rules" 2>/dev/null && [ -w "$runtime_rules" ] &&
  [ ! -e "$runtime_rules/61-drix-serial.rules" ]; then
  rule="$runtime_rules/61-drix-serial.rules"
  cp "$source/dist/61-drix-serial.rules" "$rule"
  device=/sys/class/tty/ttyS0
  [ -e "$device" ] || device=/sys/class/tty/tty0
  udevadm test --action=add "$device" >"$work/udev.log" 2>&1 || true
  rm -f "$rule"
  order=$(grep -n "Reading rules file:" "$work/udev.log")
  serial_at=$(grep -m1 "/60-serial.rules" <<<"$order" | cut -d: -f1)
  ours_at=$(grep -m1 "/61-drix-serial.rules" <<<"$order" | cut -d: -f1)
  [ -n "$ours_at" ] || { cat "$work/udev.log"; fail "udevadm did not read the rule"; }
  [ -z "$serial_at" ] || [ "$serial_at" -lt "$ours_at" ] || fail "the rule is read before 60-serial.rules"
  if grep "^$rule:" "$work/udev.log"; then fail "udevadm finds faults in the rule"; fi
  echo "udevadm test: read after 60-serial.rules, no faults"
else
  echo "udevadm not available here (or no root): rule not tested by udev"
fi

echo "== installed into a prefix, run from another folder"
prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for page in drix-tool drix-cli drix-sim; do
  zcat "$prefix/share/man/man1/$page.1.gz" | grep -q "^\.SH NAME" || fail "manual page of $page"
done
mkdir "$work/elsewhere"
cd "$work/elsewhere"
# Nothing but the prefix may supply data files, and no access value is
# configured: an empty folder and an empty home use the installed default.
export XDG_DATA_DIRS="$work/none" XDG_DATA_HOME="$work/none" HOME="$work/elsewhere" XDG_CONFIG_HOME=
unset DRIX_ACCESS_VALUE DRIX_ACCESS_FILE
"$prefix/bin/drix-sim" --link "$work/sim0" >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -L "$work/sim0" ] && break; sleep 0.05; done
[ -L "$work/sim0" ] || fail "drix-sim did not start"
export DRIX_PORTS="COM9=$work/sim0"
params() { "$prefix/bin/drix-cli" params --port COM9 --address 1 --lang en --log "$work/line.log" 2>&1; }
out=$(params) || { echo "$out"; fail "drix-cli params"; }
grep -q "Motor current" <<<"$out" || { echo "$out"; fail "the installed drix-cli did not find its descriptions"; }
grep -q "TX  #1    #1p1716=\*\*\*\*\*\*\*\*<CR>" "$work/line.log" || fail "the log holds no masked access value"
grep -q 20081014 "$work/line.log" && fail "the access value is in the log"
# A broken user file is said with its path, not replaced by the installed one.
mkdir -p "$HOME/.config/drix"
echo "AccessValue=12" >"$HOME/.config/drix/drix-access.conf"
out=$(params) || true
grep -q "$HOME/.config/drix/drix-access.conf" <<<"$out" || { echo "$out"; fail "a broken user access file is not named"; }
rm -r "$HOME/.config"
# Without the installed descriptions it says so: the data came from the prefix.
mv "$prefix/share/drix-tool/Par-engl.ini" "$work/"
mv "$prefix/share/drix-tool/Par-dt.ini" "$work/"
out=$(params) || true
grep -q "Motor current" <<<"$out" && fail "descriptions found without share/drix-tool: $out"
echo "package test passed"
