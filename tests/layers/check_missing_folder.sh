#!/usr/bin/env bash
# Configures a copy of the source tree without one folder (made of links to
# the real one) and expects the configure to fail with a message that names
# the missing folder, not to make a smaller build.
#   check_missing_folder.sh SOURCE_DIR FOLDER
set -euo pipefail
source_dir=$1
folder=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Link everything but the path down to FOLDER, then everything beside it.
copy_without() {
    local from=$1 to=$2 rest=$3
    local first=${rest%%/*}
    mkdir -p "$to"
    for entry in "$from"/* "$from"/.clang-format; do
        [ -e "$entry" ] || continue
        local name=${entry##*/}
        [ "$name" = build ] && continue
        if [ "$name" = "$first" ]; then
            [ "$rest" = "$first" ] || copy_without "$entry" "$to/$name" "${rest#*/}"
        else
            ln -s "$entry" "$to/$name"
        fi
    done
}
copy_without "$source_dir" "$work/src" "$folder"

if cmake -S "$work/src" -B "$work/build" >"$work/log" 2>&1; then
    echo "configure without $folder succeeded" >&2
    exit 1
fi
if ! grep -q "$folder/CMakeLists.txt is missing" "$work/log"; then
    echo "configure without $folder failed without naming it:" >&2
    cat "$work/log" >&2
    exit 1
fi
echo "configure without $folder fails and names it"
