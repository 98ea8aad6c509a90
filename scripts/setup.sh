#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds one build folder.
#   scripts/setup.sh BUILD_DIR [extra cmake arguments...]
# CC and CXX choose the compilers, as for CMake itself; VANTORRA_JOBS the
# number of parallel compiles (all processors unless set); BUILD_TARGETS (names
# separated by blanks) builds only those targets. When ccache is
# installed, every compile goes through it, so a second build on the same
# machine reuses the objects of the first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:?usage: setup.sh BUILD_DIR [cmake args]}
shift

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# The packages of packages.txt that are not installed.
missing_packages() {
    local pkg
    while read -r pkg; do
        [ -n "$pkg" ] || continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            echo "$pkg"
    done <"$root/scripts/packages.txt"
}

# A package named NAME:ARCH (Wine's 32-bit half) needs ARCH added to dpkg once;
# it stays added, so a later run finds it there and adds nothing.
add_architectures() {
    local arch
    for arch in $(printf '%s\n' "$@" | sed -n 's/.*:\(.*\)/\1/p' | sort -u); do
        [ "$arch" = "$(dpkg --print-architecture)" ] && continue
        dpkg --print-foreign-architectures | grep -qx "$arch" && continue
        echo "Adding the $arch architecture to dpkg" >&2
        $sudo dpkg --add-architecture "$arch" >&2 || echo "dpkg cannot add $arch" >&2
    done
}

install_packages() {
    local missing=()
    mapfile -t missing < <(missing_packages)
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    add_architectures "${missing[@]}"
    $sudo apt-get update -q
    local apt=($sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends)
    # A machine that cannot have the packages of another architecture still
    # gets everything else; report_wine then says what that means.
    "${apt[@]}" "${missing[@]}" || "${apt[@]}" $(printf '%s\n' "${missing[@]}" | grep -v :)
}

# One line when Wine cannot run 32-bit Windows programs here; the tests that
# run velmora.dll in Wine are then skipped, and say why.
report_wine() {
    local why
    if ! why=$("$root/scripts/wine-status.sh"); then
        echo "Wine cannot run 32-bit Windows programs here ($why): the Windows module tests will be skipped."
    fi
}

install_packages
report_wine
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build_dir" "${launcher[@]}" "$@" >/dev/null
targets=()
for target in ${BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$build_dir" -j "${VANTORRA_JOBS:-$(nproc)}" "${targets[@]}"
