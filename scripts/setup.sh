#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it installs them; otherwise it prints the
# exact command to run and stops.
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  fonts-dejavu-core zlib1g-dev libenet-dev xvfb xauth xdotool libbox2d-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
