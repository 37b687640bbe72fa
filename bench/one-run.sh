#!/bin/bash
# The speed figures on one machine in one run, one after the other in one session: the media
# conversion, the program's start, idle CPU and memory, what each part of the five-source scene
# costs, the go-live click to the first frame, the scene switch, and the side-by-side stream and
# record against the ffmpeg command with LOAD busy processes beside it. Each bench prints its own
# figures against its target; this script keeps them together with the load before and after each
# step in OUT (default bench/results/one-run.md). Run it on cores of its own, e.g.
#
#   taskset -c 0-7 bench/one-run.sh [BUILD_DIR]
#   environment: SECONDS_PER_RUN (600, the side-by-side's runs), PAIRS (2, its A/B pairs, whose
#                order turns every pair), LOAD (8, busy processes during the side-by-side, on this
#                script's cores), RUNS (3, the program benches' runs), IDLE_SECONDS (60, each idle
#                figure's span), OUT
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${SECONDS_PER_RUN:-600}"
pairs="${PAIRS:-2}"
load="${LOAD:-8}"
runs="${RUNS:-3}"
idle="${IDLE_SECONDS:-60}"
out="${OUT:-$root/bench/results/one-run.md}"
for program in vex-bench-media-convert vex-bench-program vex-bench-golive vex-bench-scene-switch rir-bench; do
    [ -x "$build/bench-bin/$program" ] || { echo "one-run: $program is not built in $build" >&2; exit 1; }
done
# The program benches start the bundle's web views, which refuse to run as root with their sandbox.
if [ "$(id -u)" = 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
fi

work="$(mktemp -d /tmp/one-run.XXXXXX)"
busy=()
stop_busy() {
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
    busy=()
}
trap 'stop_busy; rm -rf "$work"' EXIT

loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

# One step: $1 its heading, then the command; its output goes into the report as it printed it.
step() {
    local title="$1"
    shift
    local before
    before="$(loadavg)"
    local started=$SECONDS
    local status=0
    (cd "$build" && "$@") > "$work/step.out" 2> "$work/step.err" || status=$?
    {
        echo "## $title"
        echo
        echo "\`$*\` (from the build folder): $((SECONDS - started)) s, load $before at the start, $(loadavg) at the end$([ "$status" = 0 ] || echo ", EXIT STATUS $status")."
        echo
        echo '```'
        cat "$work/step.out"
        [ "$status" = 0 ] || tail -n 20 "$work/step.err"
        echo '```'
        echo
    } >> "$work/report.md"
    echo "one-run: $title done ($((SECONDS - started)) s, status $status)" >&2
}

{
    echo "# The speed figures in one run"
    echo
    echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores for this run (of $(getconf _NPROCESSORS_ONLN)), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'),"
    echo "tree at $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown), load $(loadavg) at the start. The steps ran one after the"
    echo "other; each prints its figures against its target."
    echo
} > "$work/head.md"

step "Media conversion, one 1080p frame on one core" ./bench-bin/vex-bench-media-convert --frames 60
step "The program: start, idle CPU and memory" ./bench-bin/vex-bench-program --runs "$runs" --idle-seconds "$idle"
step "The program: what each part of the five-source scene costs" ./bench-bin/vex-bench-program --parts --idle-seconds "$idle"
step "The program: go-live click to the first frame at the ingest" ./bench-bin/vex-bench-golive --runs "$runs"
step "The program: switching between two scenes of 50 sources" ./bench-bin/vex-bench-scene-switch --runs "$runs" --switches 10

for _ in $(seq "$load"); do
    sh -c 'while :; do :; done' &
    busy+=("$!")
done
step "Stream and record beside the ffmpeg command, $load busy processes beside them" \
    env SECONDS_PER_RUN="$seconds" PAIRS="$pairs" SRT_PAIRS=0 OUT="$work/side-by-side.md" JSON_OUT="$work/side-by-side.json" \
    "$here/side-by-side/run.sh" "$build"
stop_busy

{
    cat "$work/head.md"
    echo "Load at the end: $(loadavg)."
    echo
    cat "$work/report.md"
} > "$out"
echo "one-run: wrote $out" >&2
