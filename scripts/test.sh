#!/usr/bin/env bash
# Sets everything up and runs every test: once in the normal build and once in
# the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/setup.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release
(cd "$root/build/release" && ctest --output-on-failure -j "$jobs")

# Unoptimised: it compiles much faster, and sanitizer reports keep every frame.
"$root/scripts/setup.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DVANTORRA_SANITIZE=ON \
    -DVANTORRA_BENCHMARKS=OFF
# Sanitizer reports exit with codes of their own, so that a program whose normal
# failure code is 1 cannot hide one.
export ASAN_OPTIONS=detect_leaks=1:exitcode=99
export UBSAN_OPTIONS=print_stacktrace=1:exitcode=98
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
(cd "$root/build/asan" && ctest --output-on-failure -j "$jobs")
