#!/usr/bin/env bash
# Installs what Tawlex needs from Debian 12, then configures and builds it.
#   ./setup.sh            build into ./build
#   BUILD_DIR=dir ./setup.sh
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6webenginewidgets6 libqt6svg6 libgl-dev
  qt6-translations-l10n
  libsqlite3-dev libsodium-dev libzip-dev zipcmp zipmerge ziptool libasound2-dev
  mdbtools-dev libfreexl-dev libglib2.0-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libicu-dev
  poppler-utils fonts-hosny-amiri fonts-dejavu-core python3
  xvfb openbox xdotool imagemagick x11-utils libx11-dev
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  libreoffice-writer-nogui
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_EXTRA_ARGS:-}
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
