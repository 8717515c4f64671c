#!/usr/bin/env bash
# Installs what Kestrin needs to build, run and test on Debian, when missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n libgl-dev libcups2-dev libsqlite3-dev libssl-dev
  fonts-ipafont-mincho fonts-ipafont-gothic
  libgtest-dev libbenchmark-dev libpq-dev postgresql
  poppler-utils xvfb xauth
  cups cups-client cups-filters ghostscript
  dpkg-dev lintian desktop-file-utils appstream
  openbox xdotool x11-utils dbus
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6
  # For the tests only: the e-invoice tier's offline JP PINT validation.
  libxml2-utils libsaxonhe-java default-jre-headless
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
