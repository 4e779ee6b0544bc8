#!/usr/bin/env bash
# Builds the benchmark suite (Release, in build-bench/) and prints the table of
# figures, all measured side by side in this one run on this machine, under a
# virtual X server of its own (whatever DISPLAY says, so that no window manager
# and no other client takes part), every row the median of 11 runs or more. On
# the real window, a fresh process each run, beside a bare FLTK window of the same
# size: start-up to the window mapped and to the first frame, in a UTF-8 locale
# and with LC_ALL=C, peak memory after it, the processor time of a pop-up menu;
# and a log of 10,000, 100,000 and 1,000,000 lines opened by a person's first
# pick in "Load:" beside a plain getline loop. In-process: "Save" of those logs
# beside a plain write + fsync + rename + directory fsync of the same bytes, the
# growth table of every log action at 10,000 to 5,000,000 lines, the spell name
# search per keystroke, "Qk Save", the X input method opened once; and start-up
# at scale factor 2 beside factor 1. The machine's load is printed before and
# after. Extra arguments go to the in-process benchmark (Google Benchmark's
# flags, e.g. --benchmark_filter=spell).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-bench"

if [ -z "${GORM_BENCH_UNDER_XVFB:-}" ]; then
	"$top/scripts/install-dependencies.sh"
	export GORM_BENCH_UNDER_XVFB=1
	exec xvfb-run -a -n 60 -s "-screen 0 640x480x24 -nolisten tcp -noreset" "$0" "$@"
fi

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGORM_BENCH=ON -DGORM_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target gorm gorm_bench bare_window window_bench >/dev/null

# The input method's cost shows in a UTF-8 locale, a person's usual one.
if ! locale charmap 2>/dev/null | grep -qi 'utf-\?8'; then
	export LC_ALL=C.UTF-8
fi
rm -rf "$build"/bench/bench-files-*
echo "Gorm benchmark, $(date '+%Y-%m-%d %H:%M'), $(nproc) cores, $(uname -srm), locale $(locale charmap), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
cd "$build/bench"
./window_bench "$build/gorm" "$build/bench/bare_window"
./gorm_bench "$@" 2>"$build/bench/gorm_bench.log"
echo
echo "load average afterwards $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Google Benchmark's own report: $build/bench/gorm_bench.log"
