#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh) and checks it as installed:
# unpacked into a temporary root with dpkg -x, it holds the whole layout, its
# programs name no build or source folder, its dependencies were computed, the
# installed plotwright-cli reads the installed sample game directory (info)
# and its sample mission (check), the installed editor starts on the installed
# sample (copied into the user's data folder), and the desktop entry and the
# AppStream metainfo pass desktop-file-validate and appstreamcli validate.
#   scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/package}
deb=$("$root/scripts/package.sh" "$build" | tail -n 1)
build=$(cd "$build" && pwd)
scratch=$(mktemp -d)
editor_pid=
cleanup() {
    [ -z "$editor_pid" ] || kill "$editor_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
failed=0
fail() {
    echo "check-package: $*" >&2
    failed=1
}

dpkg -x "$deb" "$scratch/root"
usr=$scratch/root/usr
version=$(dpkg-deb -f "$deb" Version)

# The layout.
programs=(plotwright plotwright-cli netlyx mureq-s korun-sim)
expected=(lib/vantorra/velmora.so lib/vantorra/netlyx-setup share/vantorra/gamedata/Data/str
    share/vantorra/gamedata/Maps/Thornvale.m3d share/applications/plotwright.desktop
    share/metainfo/plotwright.metainfo.xml)
for program in "${programs[@]}"; do
    expected+=("bin/$program" "share/man/man1/$program.1")
done
for size in 48 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/plotwright.png")
done
[ ! -f "$build/missionmodule/velmora.dll" ] || expected+=(share/vantorra/windows/velmora.dll)
for file in "${expected[@]}"; do
    [ -f "$usr/$file" ] || fail "missing from the package: /usr/$file"
done
for size in 48 128 256; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/plotwright.png"
    [ ! -f "$png" ] || python3 - "$png" "$size" <<'PY' || fail "$png is not a ${size}x${size} PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
sys.exit(0 if data[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', data[16:24]) == (size, size) else 1)
PY
done

# Nothing installed refers to the build or the source folder.
if leaks=$(grep -rlF -e "$root" -e "$build" "$scratch/root"); then
    fail "files that name the build or source folder: $leaks"
fi
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
*libqt6widgets6*) ;;
*) fail "dependencies not computed from the shared libraries: '$depends'" ;;
esac

# The installed programs, in a home and runtime folder of their own.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_DATA_HOME=$scratch/home/.local/share
export XDG_RUNTIME_DIR=$scratch/runtime VANTORRA_REGISTRY=$scratch/registry.reg VANTORRA_NO_DIALOGS=1
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for program in "${programs[@]}"; do
    answer=$("$usr/bin/$program" --version) || fail "$program --version failed"
    [ "$answer" = "$program $version" ] || fail "$program --version says '$answer', not '$program $version'"
done
game=$usr/share/vantorra/gamedata
info=$("$usr/bin/plotwright-cli" --game-dir "$game" info) || fail "plotwright-cli info on the installed sample failed"
grep -q '^Functions: [1-9]' <<<"$info" || fail "plotwright-cli info read no functions: $info"
"$usr/bin/plotwright-cli" --game-dir "$game" check 'Maps\Thornvale.m3d' ||
    fail "plotwright-cli check on the installed sample mission failed"

# The installed editor, started in an empty folder without settings, takes the
# installed sample (the folder dialog's default) and works on a copy of it.
mkdir -p "$scratch/empty"
(cd "$scratch/empty" && exec env QT_QPA_PLATFORM=offscreen "$usr/bin/plotwright" \
    >"$scratch/editor.log" 2>&1) &
editor_pid=$!
settings=$XDG_CONFIG_HOME/vantorra/plotwright.conf
copy=$XDG_DATA_HOME/vantorra/gamedata
for _ in $(seq 1 300); do
    grep -qF "gameDirectory=$copy" "$settings" 2>/dev/null && break
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.1
done
grep -qF "gameDirectory=$copy" "$settings" 2>/dev/null && [ -f "$copy/Data/str" ] ||
    fail "the installed editor did not start on a copy of the installed sample: $(cat "$scratch/editor.log")"
kill "$editor_pid" 2>/dev/null || true
wait "$editor_pid" 2>/dev/null || true
editor_pid=

# The desktop conventions.
desktop-file-validate "$usr/share/applications/plotwright.desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$usr/share/metainfo/plotwright.metainfo.xml" >&2 ||
    fail "appstreamcli validate failed"

[ "$failed" -eq 0 ] || exit 1
echo "Package checked: $deb ($(dpkg -c "$deb" | wc -l) entries, $(du -k "$deb" | cut -f1) KiB)"
