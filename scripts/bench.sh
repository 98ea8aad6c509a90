#!/usr/bin/env bash
# Builds the Release build with its benchmarks, runs every benchmark and
# prints one table: figure, value, reference (measured in the same run),
# ratio, goal, and whether the goal holds.
#   scripts/bench.sh [BUILD_DIR]      (default build/bench)
# The window figures need an X server: a private Xvfb is started for them.
# The music figure plays a minute of music in real time; the whole run takes
# about three minutes. Not part of scripts/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$root/build/bench}" && cd "${1:-$root/build/bench}" && pwd)

"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DVANTORRA_BENCHMARKS=ON >&2
results=$build/bench-results
rm -rf "$results"
mkdir -p "$results"
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorra-bench-XXXXXX")
xvfb_pid=
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

gbench() { # NAME PROGRAM [ARGS...]: a Google Benchmark program, JSON into results
    local name=$1
    shift
    echo "Running $name" >&2
    "$@" --benchmark_format=json --benchmark_out="$results/$name.json" \
        --benchmark_out_format=json >/dev/null
}

# The editor's window on large missions, the tree and the export.
gbench large_mission "$build/tests/ui/ui_bench_large_mission"
QT_QPA_PLATFORM=offscreen gbench tree "$build/tests/skin/skin_bench_tree"
# Its figures are ratios of runs of a fraction of a millisecond, which this
# kind of machine moves by half from one second to the next: the median of
# five repetitions, each of them interleaved with the other sizes' at random.
gbench export "$build/tests/files/files_bench_export" --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2
gbench history "$build/tests/editing/editing_bench_history"
gbench problems "$build/tests/editing/editing_bench_problems"

# plotwright-cli: open + export of generated missions of growing size.
game=$work/game
cp -r "$root/gamedata" "$game"
export VANTORRA_DRIVE_C=$game/drive_c XDG_RUNTIME_DIR=$work/runtime
export VANTORRA_REGISTRY=$work/registry.reg XDG_CONFIG_HOME=$work/config VANTORRA_NO_DIALOGS=1
export XDG_STATE_HOME=$work/state
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for triggers in 1 250 500 1000 2000; do
    "$build/tools/missiongen/missiongen" --large "$triggers" "$game" >/dev/null
done
echo "Running plotwright-cli reexport" >&2
# The sizes take turns, so that a slower spell of the machine reaches each of
# them alike: the per-trigger figure compares them.
python3 - "$build/editor/cli/plotwright-cli" "$game" >"$results/cli.txt" <<'PY'
import statistics, subprocess, sys, time
cli, game = sys.argv[1], sys.argv[2]
sizes = (1, 250, 500, 1000, 2000)
times = {triggers: [] for triggers in sizes}
for _ in range(9):
    for triggers in sizes:
        start = time.perf_counter()
        subprocess.run([cli, "--game-dir", game, "reexport", "Maps\\Large%d.m3d" % triggers],
                       check=True)
        times[triggers].append((time.perf_counter() - start) * 1000)
for triggers in sizes:
    print(triggers, statistics.median(times[triggers]))
PY

# The editor's first window and its exit against a bare Qt window, on Xvfb.
# A start takes about 50 ms and moves by some milliseconds from one to the
# next on a busy machine: fifteen starts of each give a steadier median.
window_rounds=15
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
sleep 1
echo "Running the window times" >&2
(cd "$work" && DISPLAY=$display "$build/tests/ui/window_bench/window_times" "$window_rounds" \
    "$build/tests/ui/window_bench/first_paint_probe.so" \
    bare="$build/tests/ui/window_bench/bare_window" \
    -- editor="$build/editor/ui/plotwright" --game-dir "$game" \
    -- large="$build/editor/ui/plotwright" --game-dir "$game" Large2000) \
    >"$results/window.txt" 2>/dev/null
# The first window once more inside a session bus of its own, as a desktop
# session gives its programs: without one, each program's accessibility
# bridge first has the bus library try to start one.
echo "Running the window times in a session with a bus" >&2
(cd "$work" && DISPLAY=$display dbus-run-session -- "$build/tests/ui/window_bench/window_times" "$window_rounds" \
    "$build/tests/ui/window_bench/first_paint_probe.so" \
    bare="$build/tests/ui/window_bench/bare_window" \
    -- editor="$build/editor/ui/plotwright" --game-dir "$game") \
    >"$results/window-session.txt" 2>/dev/null

# netlyx against curl: on the disk (curl followed by an fsync) and on tmpfs.
echo "Running the netlyx downloads" >&2
python3 "$root/tests/netlyx/bench_download.py" "$build/netlyx/netlyx" --mib 200 --rounds 3 \
    >"$results/netlyx-disk.txt"
TMPDIR=/dev/shm python3 "$root/tests/netlyx/bench_download.py" "$build/netlyx/netlyx" \
    --mib 200 --rounds 3 >"$results/netlyx-tmpfs.txt"

# The music server against oggdec, and its command latency.
gbench music "$build/tests/musicserver/musicserver_bench"

python3 - "$results" <<'PY'
import json, os, re, sys
results = sys.argv[1]
rows = []

def bench(name):
    # A repeated benchmark's figure is the median of its repetitions.
    with open(os.path.join(results, name + ".json")) as f:
        runs = json.load(f)["benchmarks"]
    medians = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "median"}
    return medians or {b["name"]: b for b in runs}

def ms(entry):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
    return entry["real_time"] * scale

def row(figure, value, unit, reference, ratio, goal, holds):
    rows.append((figure, "%.1f %s" % (value, unit) if value is not None else "-", reference,
                 "%.2f" % ratio if ratio is not None else "-", goal,
                 "yes" if holds else "NO" if holds is not None else "-"))

large = bench("large_mission")
open250, open2000 = ms(large["OpenLargeMission/250"]), ms(large["OpenLargeMission/2000"])
row("editor: open 2000 triggers (window, to painted tree)", open2000, "ms",
    "250 triggers: %.1f ms" % open250, open2000 / open250, "< 250 ms", open2000 < 250)
for edit, label in (("AddAction", "add an action"), ("DeleteCondition", "delete a condition"),
                    ("MoveTriggerDown", "move a trigger")):
    small, big = ms(large[edit + "/250"]), ms(large[edit + "/2000"])
    row("editor: %s, 2000 triggers (incl. rebuild, repaint)" % label, big, "ms",
        "250 triggers: %.1f ms" % small, big / small, "< 16 ms", big < 16)
problems = bench("problems")
check256, check2000 = ms(problems["CheckProblemsOf/256"]), ms(problems["CheckProblemsOf/2000"])
find256, find2000 = ms(problems["FindAndWhereUsed/256"]), ms(problems["FindAndWhereUsed/2000"])
row("editor: problems check, 2000 triggers", check2000, "ms", "256 triggers: %.2f ms" % check256,
    check2000 / check256, "< 20 ms", check2000 < 20)
kept256 = ms(problems["KeptCheckAfterMove/256"])
kept2000 = ms(problems["KeptCheckAfterMove/2000"])
row("editor: problems check after a move, 2000 triggers", kept2000, "ms",
    "256 triggers: %.2f ms" % kept256, kept2000 / kept256, "< 20 ms", kept2000 < 20)
row("editor: find and where-used, 2000 triggers", find2000, "ms",
    "256 triggers: %.2f ms" % find256, find2000 / find256, "< 20 ms", find2000 < 20)
row("editor: problems check, 256 triggers", check256, "ms", "-", None, "< 5 ms", check256 < 5)

cli = dict(tuple(map(float, line.split())) for line in open(os.path.join(results, "cli.txt")))
base = cli[1]
per = {n: (cli[n] - base) / n for n in (250, 500, 1000, 2000)}
row("plotwright-cli: open + export, 2000 triggers", cli[2000], "ms",
    "1 trigger: %.1f ms" % base, cli[2000] / base, "< 100 ms", cli[2000] < 100)
ratio = per[2000] / per[250]
row("plotwright-cli: cost per trigger, 2000 vs 250", per[2000] * 1000, "us",
    "250 triggers: %.1f us" % (per[250] * 1000), ratio, "ratio <= 1.3", ratio <= 1.3)

def window_times(name):
    times = {}
    for line in open(os.path.join(results, name)):
        program, _, first, _, exit_ms = line.split()
        times[program] = (float(first), float(exit_ms))
    return times

window = window_times("window.txt")
bare, editor, big = window["bare"], window["editor"], window["large"]
row("editor: first window (process start to first paint)", editor[0], "ms",
    "bare Qt window: %.1f ms" % bare[0], editor[0] / bare[0], "ratio <= 1.3",
    editor[0] <= 1.3 * bare[0])
session = window_times("window-session.txt")
row("editor: first window, in a session with a bus", session["editor"][0], "ms",
    "bare Qt window: %.1f ms" % session["bare"][0], session["editor"][0] / session["bare"][0],
    "ratio <= 1.3", session["editor"][0] <= 1.3 * session["bare"][0])
row("editor: start with 2000 triggers to the painted tree", big[0], "ms",
    "bare Qt window: %.1f ms" % bare[0], big[0] / bare[0], "< 250 ms", big[0] < 250)
row("editor: exit after its window closes", editor[1], "ms",
    "bare Qt window: %.1f ms" % bare[1], editor[1] / bare[1], "< 200 ms", editor[1] < 200)
row("editor: exit with 2000 triggers open", big[1], "ms",
    "bare Qt window: %.1f ms" % bare[1], big[1] / bare[1], "< 200 ms", big[1] < 200)

def netlyx(name):
    line = open(os.path.join(results, name)).readline()
    get = lambda pattern: float(re.search(pattern, line).group(1))
    return {"curl": get(r"curl +([\d.]+) MiB/s"), "synced": get(r"curl\+fsync +([\d.]+) MiB/s"),
            "netlyx": get(r"netlyx +([\d.]+) MiB/s"), "rss": get(r"netlyx peak memory (\d+)"),
            "curl_rss": get(r"curl peak memory (\d+)")}
disk, tmpfs = netlyx("netlyx-disk.txt"), netlyx("netlyx-tmpfs.txt")
row("netlyx: peak memory, 200 MiB download", disk["rss"] / 1024, "MiB",
    "curl: %.1f MiB" % (disk["curl_rss"] / 1024), disk["rss"] / disk["curl_rss"], "< 8 MiB",
    disk["rss"] < 8 * 1024)
row("netlyx: throughput on disk", disk["netlyx"], "MiB/s",
    "curl + fsync: %.1f MiB/s" % disk["synced"], disk["netlyx"] / disk["synced"],
    "ratio >= 0.95", disk["netlyx"] >= 0.95 * disk["synced"])
row("netlyx: throughput on tmpfs", tmpfs["netlyx"], "MiB/s",
    "curl: %.1f MiB/s" % tmpfs["curl"], tmpfs["netlyx"] / tmpfs["curl"], "ratio >= 0.95",
    tmpfs["netlyx"] >= 0.95 * tmpfs["curl"])

music = bench("music")
cpu = music["BM_CpuPerMinuteOfMusic/iterations:1"]
server, oggdec = cpu["server_cpu_s_per_min"], cpu["oggdec_cpu_s_per_min"]
row("mureq-s: CPU per minute of music", server * 1000, "ms",
    "oggdec -R: %.1f ms" % (oggdec * 1000), server / oggdec, "ratio <= 2.0",
    server <= 2.0 * oggdec)
latency = music["BM_PlayToFirstSound/40/iterations:1"]
row("mureq-s: play command to first sound, 95th percentile", latency["p95_ms"], "ms",
    "median: %.1f ms" % latency["p50_ms"], latency["p95_ms"] / latency["p50_ms"], "<= 200 ms",
    latency["p95_ms"] <= 200)

tree = bench("tree")["BM_SetTreeAndPaint"]
row("skin: SetTree + paint, 256 triggers all expanded", ms(tree), "ms", "-", None, "< 16 ms",
    ms(tree) < 16)
export = bench("export")
for what in ("ComposeScript", "ExportMissionFiles", "OpenMissionFiles"):
    small, big = ms(export[what + "/64"]), ms(export[what + "/256"])
    row("files: %s, 256 triggers" % what, big, "ms", "64 triggers: %.2f ms" % small,
        big / small, "ratio <= 4 x 1.3", big / small <= 4 * 1.3)

history = bench("history")
record, undo = ms(history["RecordStep"]), ms(history["UndoOrRedoStep"])
row("history: record a step, 256 triggers x 20 commands", record, "ms", "-", None, "< 2 ms",
    record < 2)
row("history: undo or redo a step, 256 triggers x 20 commands", undo, "ms", "-", None, "< 5 ms",
    undo < 5)
held = history["MemoryOf200Steps/iterations:1"]["history_MiB"]
row("history: memory of 200 steps, 256 triggers x 20 commands", held, "MiB",
    "first state: %.1f MiB" % history["MemoryOf200Steps/iterations:1"]["first_state_MiB"], None,
    "< 64 MiB", held < 64)

widths = [max(len(r[i]) for r in rows + [("figure", "value", "reference", "ratio", "goal",
                                          "holds")]) for i in range(6)]
line = lambda r: " | ".join(c.ljust(w) for c, w in zip(r, widths))
print(line(("figure", "value", "reference", "ratio", "goal", "holds")))
print("-+-".join("-" * w for w in widths))
for r in rows:
    print(line(r))
PY
