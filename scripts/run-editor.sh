#!/usr/bin/env bash
# Sets everything up and starts the scenario editor on a working copy of
# gamedata/ (made in the build folder on the first run and kept afterwards), so
# that using the editor never changes tracked files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release

work="$build/gamedata"
if [ ! -d "$work" ]; then
    cp -r "$root/gamedata" "$work"
    echo "Made a working copy of the sample game directory: $work"
fi
export VANTORRA_DRIVE_C="$work/drive_c"
# The stand-in game, where the editor's Play and Map editor commands start it.
if [ -x "$build/gamehost/sim/korun.exe" ] && [ ! -e "$work/korun.exe" ]; then
    cp "$build/gamehost/sim/korun.exe" "$work/korun.exe"
fi

editor="$build/editor/ui/plotwright"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display is available (neither DISPLAY nor WAYLAND_DISPLAY is set): cannot open the editor window." >&2
    exit 1
fi
cd "$work"
# The working copy, whatever game directory the editor used last.
exec "$editor" --game-dir "$work" "$@"
