#!/usr/bin/env bash
# Builds Gorm (installing what is missing) and starts it in the current directory,
# where its roster files and logs live. Arguments go to the program.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-dependencies.sh" --build-only
cmake -S "$top" -B "$top/build" -DGORM_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target gorm
exec "$top/build/gorm" "$@"
