#!/usr/bin/env bash
# Fails unless every program the README lists was built into BUILD_DIR.
#   scripts/check-programs.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-programs.sh BUILD_DIR}
missing=0
for program in editor/ui/plotwright editor/cli/plotwright-cli netlyx/netlyx netlyx/netlyx-setup \
    musicserver/mureq-s missionmodule/velmora.so missionmodule/velmora.dll \
    gamehost/sim/korun-sim gamehost/sim/korun.exe gamehost/sim/windows/korun.exe; do
    if [ ! -f "$build/$program" ]; then
        echo "Not built: $build/$program" >&2
        missing=1
    fi
done
exit $missing
