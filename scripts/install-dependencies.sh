#!/usr/bin/env bash
# Installs, from Debian 12's packages, whatever the build and the tests need and
# this machine lacks (as root, or through sudo). With --build-only: what building,
# installing and packaging the program need (the README's start command and its
# Installing section). Where nothing can be installed, says what is missing and
# the command to run as root, and exits 1.
set -euo pipefail

# package                what needs it
build_packages=(
	build-essential      # the compiler, make, dpkg-shlibdeps for the package's Depends
	cmake                # the build and cpack
	pkg-config
	file                 # cpack -G DEB: finds the binaries whose libraries make up Depends
	libfltk1.3-dev libx11-dev libxft-dev libxinerama-dev libxcursor-dev libxfixes-dev libxrender-dev
)
test_packages=(
	libgtest-dev         # the test programs
	libbenchmark-dev     # scripts/bench.sh
	xvfb xauth           # the virtual X servers (xvfb-run needs xauth)
	x11-utils xdotool xclip
	imagemagick          # screenshots and their pixels
	faketime             # the fixed clock of the session log tests
	clang libclang-rt-dev # the fuzz targets
	desktop-file-utils   # desktop-file-validate on the desktop entry
	appstream            # appstreamcli validate on the metainfo
	lintian              # the check of the Debian package
	groff-base           # the manual page's rendering
	time                 # /usr/bin/time in the benchmark
)
packages=("${build_packages[@]}")
[ "${1:-}" = "--build-only" ] || packages+=("${test_packages[@]}")

missing=()
for package in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null; then
	echo "Missing Debian packages: ${missing[*]} (there is no apt-get here to install them: Gorm builds on Debian 12)." >&2
	echo "Install these packages or their like with this system's package manager, then try again." >&2
	exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
	sudo=(sudo)
	if ! command -v sudo >/dev/null; then
		echo "Missing Debian packages: ${missing[*]} (this user cannot install them: not root, and no sudo)." >&2
		echo "Run as root, then try again: apt-get update && apt-get install ${missing[*]}" >&2
		exit 1
	fi
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
