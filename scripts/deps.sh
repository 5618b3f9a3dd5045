#!/usr/bin/env bash
# Installs the Debian packages the tool and its tests need, when missing.
set -euo pipefail
packages=(build-essential cmake ninja-build lld pkg-config qt6-base-dev qt6-base-dev-tools
          qt6-serialport-dev libjpeg-dev libudev-dev xvfb xauth)
# German texts of the standard dialogs and buttons.
packages+=(qt6-translations-l10n)
# The package test builds the .deb and checks its metadata.
packages+=(dpkg-dev desktop-file-utils appstream)
# ... and checks the udev rule with udevadm.
packages+=(udev)
# CI checks the C++ style.
packages+=(clang-format)
# The tests of network ports put ser2net in front of the simulator (openssl: its TLS certificates).
packages+=(ser2net openssl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
