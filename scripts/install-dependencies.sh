#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and
# this machine lacks (as root, or through sudo).
set -euo pipefail

packages=(
	build-essential cmake pkg-config
	libfltk1.3-dev libx11-dev libxft-dev libxinerama-dev libxcursor-dev libxfixes-dev libxrender-dev
	libgtest-dev libbenchmark-dev
	xvfb xauth x11-utils xdotool xclip imagemagick faketime clang libclang-rt-dev
	desktop-file-utils groff-base time
)
if [ "${1:-}" = "--build-only" ]; then
	packages=(build-essential cmake pkg-config libfltk1.3-dev libx11-dev libxft-dev libxinerama-dev libxcursor-dev libxfixes-dev libxrender-dev)
fi

missing=()
for package in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
