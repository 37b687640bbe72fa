#!/bin/bash
# The scene dock's 20 live thumbnails against the render loop: makes the inputs (a 720p H.264
# clip and a 1080p JPEG, as the soak does), runs vex-bench-scene-dock under Xvfb when no X
# server is given, and writes a Markdown report to OUT (default bench/results/scene-dock.md).
#
#   bench/scene_dock.sh [BUILD_DIR]     environment: SECONDS_PER_PHASE (60), OUT
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${SECONDS_PER_PHASE:-60}"
out="${OUT:-$root/bench/results/scene-dock.md}"
bench="$build/bench-bin/vex-bench-scene-dock"
[ -x "$bench" ] || { echo "vex-bench-scene-dock is not built in $build" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=side-by-side/common.sh
source "$here/side-by-side/common.sh"
make_inputs 720p

load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
"$bench" "$seconds" "$work/photo.jpg" "$work/clip.mp4" > "$work/result.txt" 2> "$work/bench.log" || {
    cat "$work/bench.log" >&2
    exit 1
}
load_end="$(cut -d' ' -f1-3 /proc/loadavg)"

field() { # field PHASE NAME
    grep "^$1 " "$work/result.txt" | tr ' ' '\n' | sed -n "s/^$2=//p"
}
row() { # row PHASE TITLE
    echo "| $2 | $(field "$1" frames) | $(field "$1" lagged) | $(field "$1" loop_ms_mean) / $(field "$1" loop_ms_worst) | $(field "$1" live_tiles) | $(field "$1" thumbnails_drawn_per_frame) | $(field "$1" thumbnails_ms_per_frame) | $(field "$1" preview_ms_per_frame) | $(field "$1" load) |"
}

{
    echo "# Scene dock: 20 live thumbnails against the render loop"
    echo
    echo "\`bench/scene_dock.sh\` under Xvfb: a 1920x1080 canvas at 30 fps (the CPU renderer) with a 960x540"
    echo "preview display, and a collection of 20 scenes of five sources each (a full-canvas colour, a"
    echo "640x360 colour, a 1080p JPEG scaled to 960x540, a text, and a looping 720p H.264 clip scaled to"
    echo "640x360), every source its scene's own. The dock shows all 20 tiles on screen at once. $seconds s per"
    echo "phase, $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M') UTC, tree at $(git -C "$root" rev-parse --short HEAD)."
    echo "Load average at the start: $load_start; at the end: $load_end (other builders share this machine)."
    echo
    echo "| Phase | frames | lagged frames | render loop ms per frame, mean / worst 1 s mean | tiles rendering every frame | thumbnails drawn per frame | thumbnail displays, graphics-thread ms per frame | preview, graphics-thread ms per frame | load average at its end |"
    echo "|---|---|---|---|---|---|---|---|---|"
    row without_dock "no dock"
    row live_thumbnails "dock, live thumbnails (the dock renders its first ten tiles every frame)"
    row all_tiles_live "dock, all 20 tiles live"
    row cached_thumbnails "dock, cached thumbnails"
    echo
    echo "Raw output:"
    echo
    echo '```'
    grep -E '^(canvas|without_dock|live_thumbnails|all_tiles_live|cached_thumbnails) ' "$work/result.txt"
    echo '```'
} > "$out"
cat "$out"
