#!/usr/bin/env bash
# Sets everything up and runs every test: once in the normal build and once in
# the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build/release"
(cd "$root/build/release" && ctest --output-on-failure -j "$jobs")

"$root/scripts/setup.sh" "$root/build/asan" -DVANTORRA_SANITIZE=ON -DVANTORRA_BENCHMARKS=OFF
(cd "$root/build/asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs")
