#!/usr/bin/env bash
# Makes the game's sounds again (assets/sounds/*.ogg) and the loudness table in this folder's
# README. The game only ever loads the committed files; nothing runs this at build time.
#
#   tools/sounds/generate.sh            make them into assets/sounds
#   tools/sounds/generate.sh --check    make them into a temporary folder and compare them with
#                                       the committed ones (bit for bit, or within tolerance)
#
# It installs the tools it needs (sox, espeak-ng, vorbis-tools, python3) through apt-get, and
# only when they are missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

packages=(sox libsox-fmt-base espeak-ng vorbis-tools python3)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# A python3 or sox of another origin on the PATH will do as well.
if [ ${#missing[@]} -gt 0 ]; then
  still=()
  for p in "${missing[@]}"; do
    case "$p" in
      python3) command -v python3 >/dev/null || still+=("$p") ;;
      sox) command -v sox >/dev/null || still+=("$p") ;;
      vorbis-tools) command -v oggenc >/dev/null || still+=("$p") ;;
      espeak-ng) command -v espeak-ng >/dev/null || still+=("$p") ;;
      *) still+=("$p") ;;
    esac
  done
  missing=("${still[@]+"${still[@]}"}")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "${1:-}" = "--check" ]; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  python3 "$here/generate.py" --out "$tmp" --compare "$root/assets/sounds"
else
  python3 "$here/generate.py" --out "$root/assets/sounds" --readme "$here/README.md"
fi
