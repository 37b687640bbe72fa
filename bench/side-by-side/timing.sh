#!/bin/bash
# Timing bench: does a recording and a live last as long as they ran, with their sound, when the
# studio is short of CPU? The five-layer 1080p30 scene is streamed to the local nginx RTMP ingest and
# recorded to MP4 at once by rir-bench, quiet and beside busy loops pinned to the same cores. For each
# run: the time from start to stop, the recording's and the ingest's video and audio durations, the
# frames recorded against the frame rate, and the frames the render thread lagged.
#
# The core runs unprivileged: as root its render thread has real-time priority and does not lag, so
# as root the runs go through setpriv as the user nobody (no real-time priority, no raised nice);
# VEX_RENDER_REALTIME=0 is set as well.
#
#   bench/side-by-side/timing.sh [BUILD_DIR]
#   environment: SECONDS_PER_RUN (60), LOOPS ("0 8 16 32": busy loops per run), CORES (a taskset list,
#                default 11-14), LIBRIR_DIR (another bundle's lib folder: its core instead of the
#                build's, to compare two builds with one rir-bench), LABEL, OUT (default
#                bench/results/timing.md; "-" prints only)
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${SECONDS_PER_RUN:-60}"
read -r -a loops <<< "${LOOPS:-0 8 16 32}"
cores="${CORES:-11-14}"
label="${LABEL:-$(git -C "$root" rev-parse --short HEAD 2>/dev/null)}"
out="${OUT:-$root/bench/results/timing.md}"
bundle="$build/bundle"
lib_env=()
if [ -n "${LIBRIR_DIR:-}" ]; then
    bundle="$(cd "$LIBRIR_DIR/.." && pwd)"
    lib_env=("LD_LIBRARY_PATH=$LIBRIR_DIR")
fi
[ -x "$build/bench-bin/rir-bench" ] || { echo "rir-bench is not built in $build" >&2; exit 1; }

# shellcheck source=common.sh
source "$here/common.sh"
begin_bench timing

declare -a busy=()
stop_busy() {
    for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
    busy=()
}
trap 'stop_busy; stop_ingest; rm -rf "$work"' EXIT

mkdir -p "$work/home" "$work/out"
chmod 0777 "$work/home" "$work/out"
chmod 0755 "$work"
chmod 0644 "$work"/*.mp4 "$work"/*.jpg "$work"/*.png "$work"/*.gif 2>/dev/null
as_user=()
who="as $(id -un)"
if [ "$(id -u)" = 0 ]; then
    drop=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    # nobody must reach the build (a build under /root is out of its reach): else the runs stay root's.
    if "${drop[@]}" test -x "$build/bench-bin/rir-bench" -a -r "$bundle/lib/librir.so" -a -w "$work/out"; then
        as_user=("${drop[@]}")
        who="as nobody through setpriv"
    else
        who="as root: nobody cannot reach $build, so the render thread may have real-time priority"
    fi
fi

# "first;end" in seconds of a file's stream ($2: v or a), from its packets.
span_of() {
    ffprobe -v error -select_streams "$2:0" -show_entries packet=pts_time,duration_time -of csv=p=0 "$1" 2>/dev/null |
        awk -F',' '$1 != "N/A" {p = $1 + 0; d = ($2 == "N/A" ? 0 : $2 + 0); if (n++ == 0 || p < lo) lo = p
               if (p + d > hi) hi = p + d}
            END {printf "%.3f", (n ? hi - lo : 0)}'
}

frames_of() {
    ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$1" 2>/dev/null | head -1
}

counter() {
    awk -F'=' -v k="$1" '$1 == k {print $2}' "$2"
}

declare -a rows
for n in "${loops[@]}"; do
    for _ in $(seq "$n"); do
        taskset -c "$cores" sh -c 'while :; do :; done' &
        busy+=("$!")
    done
    tag="loops$n"
    rec="$work/out/$tag.mp4"
    env HOME="$work/home" QT_QPA_PLATFORM=offscreen VEX_RENDER_REALTIME=0 "${lib_env[@]}" taskset -c "$cores" "${as_user[@]}" \
        "$build/bench-bin/rir-bench" --bundle "$bundle" --scene five-layer --input "$work/clip.mp4" \
        --image "$work/photo.jpg" --sticker "$work/sticker.png" --stream "rtmp://127.0.0.1:$rtmp_port/live/$tag" \
        --record "$rec" --preset veryfast --vbitrate 6000 --abitrate 160 --keyint 2 --bf 2 --seconds "$seconds" \
        > "$work/$tag.counters" 2> "$work/$tag.log"
    stop_busy
    sleep 2
    ran="$(counter start_to_stop_s "$work/$tag.counters")"
    ingest="$work/nginx/rec/$tag.flv"
    rows+=("$n;${ran:-?};$(span_of "$rec" v);$(span_of "$rec" a);$(frames_of "$rec");$(counter frames_lagged "$work/$tag.counters");$(span_of "$ingest" v);$(span_of "$ingest" a);$(frames_of "$ingest")")
done

{
    echo "## $label: $seconds s runs, pinned to $cores, $(date -u '+%Y-%m-%d %H:%M')"
    echo
    echo "Unprivileged ($who; VEX_RENDER_REALTIME=0, nice 0)."
    echo "Load average before: $load_start; after: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    echo "| busy loops | start to stop s | recording video s | recording audio s | frames recorded | frames due (30/s) | lagged | ingest video s | ingest audio s | frames at the ingest |"
    echo "|---|---|---|---|---|---|---|---|---|---|"
    for r in "${rows[@]}"; do
        echo "$r" | awk -F';' '{due = ($2 == "?" ? "?" : sprintf("%.0f", $2 * 30))
            printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, due, $6, $7, $8, $9}'
    done
    echo
} > "$work/table.md"
cat "$work/table.md"
[ "$out" != "-" ] && cat "$work/table.md" >> "$out"
# The smoke run checks that every run recorded something.
for r in "${rows[@]}"; do
    frames="$(echo "$r" | cut -d';' -f5)"
    [ "${frames:-0}" -gt 0 ] || exit 1
done
exit 0
