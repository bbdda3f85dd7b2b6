#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it installs them; otherwise it prints the
# exact command to run and stops. Says nothing when everything is there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libfontconfig-dev fonts-dejavu-core libenet-dev xvfb xauth xdotool clang libclang-rt-14-dev libbox2d-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
install() {
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "$@"
}
count=${#missing[@]}
step "installing $count package$([ "$count" -eq 1 ] || echo s)…" install "${missing[@]}"
