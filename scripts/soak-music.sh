#!/usr/bin/env bash
# A soak of the music server: for MINUTES (a decimal number; 0.5 is 30 seconds)
# mureq-s plays tracks through SDL's disk driver while korun-sim, standing in for
# the game, sends random commands every 50-500 ms; every second the server must
# answer as the commands say, its resident memory must stay within 2 MiB of its
# value after the first minute, and a stand-in killed while it holds the mutex
# must not stall it (tests/musicserver/soak_music.py). Prints the figures; exits
# with 1 when a check failed.
#   scripts/soak-music.sh MINUTES [BUILD_DIR]     (default build/release)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:?usage: soak-music.sh MINUTES [BUILD_DIR]}
build=${2:-$root/build/release}

if [ -f "$build/CMakeCache.txt" ]; then
    cmake --build "$build" -j "${VANTORRA_JOBS:-$(nproc)}" --target mureq-s korun-sim >/dev/null
else
    BUILD_TARGETS="mureq-s korun-sim" "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release
fi
exec python3 "$root/tests/musicserver/soak_music.py" "$minutes" "$build"
