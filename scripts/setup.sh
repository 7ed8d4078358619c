#!/bin/sh
# Installs with apt-get whatever the build and the tests need and is missing.
set -eu

PACKAGES="
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-translations-l10n
  fonts-liberation2 fonts-dejavu-core xvfb xauth
  at-spi2-core python3-gi gir1.2-atspi-2.0 dbus-daemon dbus-bin
  locales
  python3 python3-xlrd python3-xlwt python3-olefile python3-msoffcrypto-tool python3-ezdxf
  libreoffice-calc python3-uno gnumeric
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  echo "Installing:$missing"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi
