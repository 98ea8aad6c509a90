#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds one build folder.
#   scripts/setup.sh BUILD_DIR [extra cmake arguments...]
# CC and CXX choose the compilers, as for CMake itself; BUILD_TARGETS (names
# separated by blanks) builds only those targets, BUILD_JOBS sets the number of
# compile jobs (default: one per core). When ccache is
# installed, every compile goes through it, so a second build on the same
# machine reuses the objects of the first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:?usage: setup.sh BUILD_DIR [cmake args]}
shift

install_packages() {
    local missing=()
    while read -r pkg; do
        [ -n "$pkg" ] || continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done <"$root/scripts/packages.txt"
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

install_packages
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build_dir" "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build_dir" -j "${BUILD_JOBS:-$(nproc)}" "${targets[@]}"
