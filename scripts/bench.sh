#!/usr/bin/env bash
# Builds the benchmark suite (Release, in build-bench/) and prints the table of
# figures, all measured in this one run on this machine, under a virtual X
# server of its own (whatever DISPLAY says, so that no window manager and no
# other client takes part): start-up and peak memory beside a bare FLTK window, a
# 100,000-line log opened and saved beside plain loops, "Accept" on it, the
# spell name search per keystroke and "Qk Save". Extra arguments go to the
# in-process benchmark (Google Benchmark's flags, e.g. --benchmark_filter=log).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-bench"

if [ -z "${GORM_BENCH_UNDER_XVFB:-}" ]; then
	"$top/scripts/install-dependencies.sh"
	export GORM_BENCH_UNDER_XVFB=1
	exec xvfb-run -a -n 60 -s "-screen 0 640x480x24 -nolisten tcp -noreset" "$0" "$@"
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGORM_BENCH=ON -DGORM_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target gorm gorm_bench bare_window startup_bench >/dev/null

rm -rf "$build"/bench/bench-files-*
echo "Gorm benchmark, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores, $(uname -srm), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
cd "$build/bench"
./startup_bench "$build/gorm" "$build/bench/bare_window"
./gorm_bench "$@" 2>"$build/bench/gorm_bench.log"
echo
echo "Google Benchmark's own report: $build/bench/gorm_bench.log"
