#!/usr/bin/env bash
# Runs the whole test suite: installs what is missing, builds the program and the
# tests twice (plain, and with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test, then runs each fuzz target for a minute; all under a
# virtual X server when no display is set. Ends with one line counting them all.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-dependencies.sh"

# The server keeps running between clients (-noreset): a reset when the last
# test lets go of it would turn away the next test that connects.
if [ -z "${DISPLAY:-}" ]; then
	exec xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp -noreset" "$0" "$@"
fi

jobs="$(nproc)"
status=0
passed=0
failed=0
# Configures, builds and tests one build directory with the given CMake options.
run_suite() {
	local build="$1"; shift
	echo "=== $build"
	cmake -S "$top" -B "$top/$build" "$@" >/dev/null
	cmake --build "$top/$build" -j"$jobs"
	(cd "$top/$build" && ctest --output-on-failure -j"$jobs") | tee "$top/$build/ctest.log" || status=1
	local line
	line="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$top/$build/ctest.log" | tail -n 1)"
	if [ -z "$line" ]; then
		status=1
		return
	fi
	local failures total
	failures="$(sed -E 's/.*, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
	total="$(sed -E 's/.*, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")"
	passed=$((passed + total - failures))
	failed=$((failed + failures))
	[ "$failures" -eq 0 ] || status=1
}
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORM_TESTS=ON
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DGORM_SANITIZE=ON -DGORM_TESTS=ON

# Fuzzing: both libFuzzer targets built with clang, each run for a minute on the
# display of the suite, side by side. A finding is kept in build-fuzz/findings
# and fails the suite.
fuzz="$top/build-fuzz"
# Runs one target for 60 seconds on its own growing corpus, seeded from fuzz/corpus.
fuzz_for_a_minute() {
	local target="$1" seeds="$top/fuzz/corpus/${1%_fuzz}"
	mkdir -p "$fuzz/corpus/$target" "$fuzz/findings"
	timeout 600 "$fuzz/fuzz/$target" -max_total_time=60 -timeout=30 -artifact_prefix="$fuzz/findings/$target-" \
		"$fuzz/corpus/$target" "$seeds" >"$fuzz/$target.log" 2>&1
}
echo "=== build-fuzz"
cmake -S "$top" -B "$fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGORM_FUZZ=ON -DGORM_TESTS=OFF >/dev/null
cmake --build "$fuzz" -j"$jobs" --target roster_fuzz log_fuzz
targets=(roster_fuzz log_fuzz)
pids=()
for target in "${targets[@]}"; do
	fuzz_for_a_minute "$target" &
	pids+=($!)
done
for i in "${!targets[@]}"; do
	target="${targets[$i]}"
	if wait "${pids[$i]}"; then
		echo "$target: $(grep -E '^Done [0-9]+ runs' "$fuzz/$target.log") without a finding"
		passed=$((passed + 1))
	else
		echo "$target: FINDING (see $fuzz/$target.log and $fuzz/findings)"
		tail -n 60 "$fuzz/$target.log"
		failed=$((failed + 1))
		status=1
	fi
done
echo "suite: $passed passed, $failed failed"
exit $status
