#!/usr/bin/env bash
# Sets everything up and runs every test: once in the normal build (GCC,
# Release) and once in the AddressSanitizer + UndefinedBehaviorSanitizer build
# (Clang, Debug), so that both compilers build every commit. Warnings are
# errors in both, and the C++ files must be formatted.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
started=$SECONDS

# The Windows module tests print the version of the Wine they ran under, and
# ctest keeps every test's output in its log.
say_wine() {
    grep -m 1 -ho "Wine version: .*" "$1/Testing/Temporary/LastTest.log" ||
        echo "The Windows module tests did not run under Wine (see ctest's list of skipped tests)."
}

"$root/scripts/setup.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DVANTORRA_WERROR=ON
"$root/scripts/check-format.sh"
"$root/scripts/check-programs.sh" "$root/build/release"
(cd "$root/build/release" && ctest --output-on-failure -j "$jobs")
say_wine "$root/build/release"
# The Debian package of the normal build, checked as installed.
"$root/scripts/check-package.sh" "$root/build/release"
# Half a minute of random commands to the music server (the soak runs for longer by hand).
"$root/scripts/soak-music.sh" 0.5 "$root/build/release"

# Unoptimised: it compiles much faster, and sanitizer reports keep every frame.
CC=clang CXX=clang++ "$root/scripts/setup.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug \
    -DVANTORRA_SANITIZE=ON -DVANTORRA_BENCHMARKS=OFF -DVANTORRA_WERROR=ON
# Sanitizer reports exit with codes of their own, so that a program whose normal
# failure code is 1 cannot hide one.
export ASAN_OPTIONS=detect_leaks=1:exitcode=99
export UBSAN_OPTIONS=print_stacktrace=1:exitcode=98
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
(cd "$root/build/asan" && ctest --output-on-failure -j "$jobs")
say_wine "$root/build/asan"
echo "All tests passed in $((SECONDS - started)) s."
