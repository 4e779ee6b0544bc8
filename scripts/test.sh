#!/usr/bin/env bash
# Runs the whole test suite: installs what is missing, builds the program and the
# tests twice (plain, and with AddressSanitizer and UndefinedBehaviorSanitizer),
# and runs every test under a virtual X server when no display is set.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-dependencies.sh"

if [ -z "${DISPLAY:-}" ]; then
	exec xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" "$0" "$@"
fi

jobs="$(nproc)"
status=0
# Configures, builds and tests one build directory with the given CMake options.
run_suite() {
	local build="$1"; shift
	echo "=== $build"
	cmake -S "$top" -B "$top/$build" "$@" >/dev/null
	cmake --build "$top/$build" -j"$jobs"
	(cd "$top/$build" && ctest --output-on-failure -j"$jobs") || status=1
}
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DGORM_SANITIZE=ON
exit $status
