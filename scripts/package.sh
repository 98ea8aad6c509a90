#!/usr/bin/env bash
# Makes the Debian package of the kit, vantorra-kit_VERSION_ARCH.deb, with
# CPack; its dependencies are computed from the shared libraries the programs
# link (dpkg-shlibdeps).
#   scripts/package.sh [BUILD_DIR [extra cmake arguments...]]
# BUILD_DIR is build/package when not given; a new build folder is configured
# as a Release build without the tests, an existing one keeps its
# configuration. The last line of the output is the path of the package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/package}
[ $# -gt 0 ] && shift
args=("$@")
if [ ! -f "$build/CMakeCache.txt" ] && [ ${#args[@]} -eq 0 ]; then
    args=(-DCMAKE_BUILD_TYPE=Release -DVANTORRA_TESTS=OFF -DVANTORRA_BENCHMARKS=OFF)
fi
"$root/scripts/setup.sh" "$build" "${args[@]}" >&2
build=$(cd "$build" && pwd)
rm -rf "$build/package"
if ! (cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1); then
    cat "$build/cpack.log" >&2
    exit 1
fi
debs=("$build"/package/vantorra-kit_*.deb)
[ -f "${debs[0]}" ] || { echo "CPack made no package in $build/package" >&2; exit 1; }
echo "${debs[0]}"
