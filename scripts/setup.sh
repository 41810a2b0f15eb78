#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Safe to run again: it only installs what is missing, and stays quiet when all is there.
# Extra package names on the command line are installed too (the sanitizer and tool scripts
# ask for what only they need).
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev librsvg2-dev libxml2-dev libpango1.0-dev libcairo2-dev libpixman-1-dev libsqlite3-dev
  nlohmann-json3-dev libcli11-dev libspdlog-dev libsimdjson-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  bible-kjv bible-kjv-text
  fonts-quicksand fonts-ebgaramond fonts-dejavu-core
  xvfb xauth xdotool x11-apps x11-utils imagemagick sqlite3 libgl1-mesa-dri
  desktop-file-utils appstream
  xvfb xdotool
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
