#!/bin/bash
# Side-by-side bench: the five-layer scene streamed and recorded at once from one encoder pair,
# by the core (rir-bench) and by two ffmpeg commands doing the same work: one composing in RGB
# as the core composes, one in ffmpeg's default YUV 4:2:0 domain (the cheapest way a user
# scripts it). The three run one after the other in each pair (the order turns every pair),
# each under /usr/bin/time -v, and the CPU ratio of the core against each is printed. All use the
# same x264 settings; the option strings x264 wrote into the recordings are compared. Writes a
# Markdown table to OUT (default bench/results/side-by-side.md) and the runs as JSON to JSON_OUT.
#
#   bench/side-by-side/run.sh [BUILD_DIR]
#   environment: SECONDS_PER_RUN (60), PAIRS (3), SRT_PAIRS (1: pairs streamed over SRT), OUT, JSON_OUT,
#                REFERENCES ("yuv rgb": the ffmpeg commands run in each pair), CORES (a taskset list
#                that pins every run, e.g. 11-14; default unpinned), BUSY (0: busy loops pinned to CORES
#                for the whole bench)
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${SECONDS_PER_RUN:-60}"
pairs="${PAIRS:-3}"
srt_pairs="${SRT_PAIRS:-1}"
out="${OUT:-$root/bench/results/side-by-side.md}"
json_out="${JSON_OUT:-$root/bench/results/side-by-side.json}"
read -r -a references <<< "${REFERENCES:-yuv rgb}"
cores="${CORES:-}"
busy_count="${BUSY:-0}"
pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")
[ -x "$build/bench-bin/rir-bench" ] || { echo "rir-bench is not built in $build" >&2; exit 1; }

# shellcheck source=common.sh
source "$here/common.sh"
begin_bench side-by-side

declare -a busy=()
stop_busy() {
    for p in "${busy[@]}"; do kill "$p" 2>/dev/null || true; done
    busy=()
}
trap 'stop_busy; stop_ingest; rm -rf "$work"' EXIT
for _ in $(seq "$busy_count"); do
    "${pin[@]}" sh -c 'while :; do :; done' &
    busy+=("$!")
done

# Each run's time limit. The core keeps real time or counts lagged frames; the ffmpeg command runs
# slower than real time on a busy machine and is given the time to finish its frames.
core_limit=$((seconds * 2 + 30))
ffmpeg_limit=$((seconds * 4 + 60))

# One run: $1 side (core, ffmpeg-yuv or ffmpeg-rgb), $2 tag, $3 transport. Appends a row to rows,
# and the tag to cut_short when the run's time limit ended it.
declare -a rows cut_short=()
run_one() {
    local side="$1" tag="$2" transport="$3" stream rec="$work/$2.mp4" got status=0 space=""
    if [ "$transport" = srt ]; then
        start_srt_listener "$work/$tag.ts"
        stream="srt://127.0.0.1:$srt_port"
    else
        stream="rtmp://127.0.0.1:$rtmp_port/live/$tag"
    fi
    if [[ "$side" == ffmpeg-* ]]; then
        space="${side#ffmpeg-}"
        "${pin[@]}" /usr/bin/time -v -o "$work/$tag.time" timeout "$ffmpeg_limit" \
            bash -c "$(declare -f run_reference reference_filter); $(declare -p ref_x264_args ref_audio_args font_file work); run_reference '$stream' '$rec' '$seconds' '$work/sticker.png' '$space'" \
            > "$work/$tag.log" 2>&1 || status=$?
        : > "$work/$tag.counters"
    else
        "${pin[@]}" /usr/bin/time -v -o "$work/$tag.time" timeout "$core_limit" \
            bash -c "$(declare -f run_core); $(declare -p work build); run_core '$stream' '$rec' '$seconds' '$work/sticker.png'" \
            > "$work/$tag.counters" 2> "$work/$tag.log" || status=$?
    fi
    # time -v passes on the status of what it ran; timeout's is 124.
    [ "$status" = 124 ] && cut_short+=("$tag")
    [ "$transport" = srt ] && wait_srt_listener
    sleep 1
    got="$(probe_of "$rec")"
    local received=""
    if [ "$transport" = srt ]; then
        received="$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$work/$tag.ts" 2>/dev/null | head -1)"
    else
        received="$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$work/nginx/rec/$tag.flv" 2>/dev/null | head -1)"
    fi
    rows+=("$tag;$transport;$side;$(cpu_of "$work/$tag.time");$got;${received:-0};$(counter frames_lagged "$work/$tag.counters");$(counter frames_skipped "$work/$tag.counters");$(counter frames_dropped "$work/$tag.counters");$(counter render_ms_mean "$work/$tag.counters");$(repeats_of "$rec");$(counter frames_late "$work/$tag.counters");$(wall_of "$work/$tag.time")")
    x264_options_of "$rec" > "$work/$tag.x264"
}

# Wall-clock seconds of a run, from its /usr/bin/time -v report.
wall_of() {
    awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + t[i]
        printf "%.1f", s}' "$1"
}

# The order of a pair: the core between the references, whose order turns every pair, so that
# each reference runs as often before the core as after it.
sides=()
for r in "${references[@]}"; do sides+=("ffmpeg-$r"); done
total=$((pairs + srt_pairs))
for pair in $(seq "$total"); do
    transport=rtmp
    [ "$pair" -gt "$pairs" ] && transport=srt
    if [ $((pair % 2)) -eq 1 ]; then
        order=("${sides[0]}" core "${sides[@]:1}")
    else
        order=()
        for ((i = ${#sides[@]} - 1; i >= 1; --i)); do order+=("${sides[i]}"); done
        order+=(core "${sides[0]}")
    fi
    for side in "${order[@]}"; do
        run_one "$side" "p$pair-$side" "$transport"
    done
done
stop_busy

# Per pair and reference: the CPU ratio, the bitrate ratio and the frame counts.
pair_lines="$(for r in "${rows[@]}"; do echo "$r"; done | awk -F';' '
    {split($1, t, "-"); p = t[1]; tr[p] = $2
     if ($3 != "core") {k = p ";" substr($3, 8); fc[k] = $4; ff[k] = $6; fk[k] = $7; fr[k] = $16; fw[k] = $18}
     else {cc[p] = $4; cf[p] = $6; ck[p] = $7; lag[p] = $11; skip[p] = $12; drop[p] = $13; cr[p] = $16; late[p] = $17}}
    END {for (k in fc) {split(k, q, ";"); p = q[1]
        printf "%s;%s;%s;%.3f;%.3f;%d;%d;%s;%d;%d;%s;%s;%s;%s\n", p, tr[p], q[2], (fc[k] > 0 ? cc[p] / fc[k] : 0),
               (fk[k] > 0 ? ck[p] / fk[k] : 0), ff[k], cf[p], lag[p], fr[k], cr[p], late[p], fw[k], skip[p], drop[p]}}' | sort)"
median_of() {
    echo "$pair_lines" | awk -F';' -v ref="$1" '$2 == "rtmp" && $3 == ref {print $4}' | sort -g |
        awk '{v[NR] = $1} END {print (NR ? v[int((NR + 1) / 2)] : 0)}'
}
lagged_total="$(for r in "${rows[@]}"; do echo "$r"; done | awk -F';' '$3 == "core" {l += $11; s += $12; d += $13} END {printf "%d lagged, %d skipped, %d dropped", l, s, d}')"
repeats_total="$(for r in "${rows[@]}"; do echo "$r"; done | awk -F';' '{n[$3] += $16} END {o = ""; for (k in n) o = o (o == "" ? "" : ", ") k " " n[k]; print o}')"
bitrate_ok="$(echo "$pair_lines" | awk -F';' '{d = $5 - 1; if (d < 0) d = -d; if (d > 0.05) bad = 1} END {print (bad ? "no" : "yes")}')"
ref_opts="$(cat "$work/p1-${sides[0]}.x264")"
core_opts="$(cat "$work/p1-core.x264")"
differences="$(x264_differences "$ref_opts" "$core_opts")"

{
    echo "# Side-by-side: the core against the ffmpeg command"
    echo
    echo "The five-layer 1080p30 scene (a colour, a JPEG scaled to 960x540, a PNG with alpha rotated by 30"
    echo "degrees, a text, a 1080p30 H.264 clip of 8 Mbit/s cropped to 1440x1080 and scaled to 640x480), streamed to a local"
    echo "nginx RTMP ingest (or an SRT listener) and recorded to MP4 at once from one encoder pair: x264"
    echo "veryfast, 6000 kbit/s CBR with HRD, key frames every 2 s, 2 B-frames; AAC 160 kbit/s. Two ffmpeg"
    echo "commands, written as a user scripts them: each still given once (its one frame scaled or rotated"
    echo "once; the overlay keeps it), the clip decoded live and looped. \"yuv\" composites with overlay"
    echo "filters in ffmpeg's default YUV 4:2:0 domain (no RGB step;"
    echo "the core composites in RGB and converts once), \"rgb\" in planar RGB (gbrp) as the core composites and"
    echo "converts once to NV12 (BT.709, limited range); each sends one encode through the tee muxer. $seconds s"
    echo "per run; each pair runs $(IFS=,; echo "${references[*]}") and the core, the core between them, the order turning every pair."
    echo "$(nproc --all) cores, $(date -u +%Y-%m-%d); runs pinned to: ${cores:-no cores (unpinned)}; busy loops on them: $busy_count."
    echo "Load average before: $load_start; after: $(cut -d' ' -f1-3 /proc/loadavg) (other builders share this machine)."
    echo
    echo "| Run | Transport | Side | CPU s | wall s | max RSS kB | frames recorded | video kbit/s | key spacing s (mean/max) | frames at the ingest | lagged | skipped | dropped | render ms | video layer frames | repeated | late (core) |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
    for r in "${rows[@]}"; do
        echo "$r" | awk -F';' '{printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s / %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
            $1, $2, $3, $4, $18, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17}'
    done
    echo
    echo "| Pair | Transport | Reference | CPU ratio (core / ffmpeg) | bitrate ratio | frames ffmpeg / core | ffmpeg wall s | lagged / skipped / dropped (core) | video layer repeated ffmpeg / core | late (core) |"
    echo "|---|---|---|---|---|---|---|---|---|---|"
    echo "$pair_lines" | awk -F';' '{printf "| %s | %s | %s | %.2f | %.3f | %s / %s | %s | %s / %s / %s | %s / %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $12, $8, $13, $14, $9, $10, $11}'
    echo
    for r in "${references[@]}"; do
        echo "CPU ratio of the core against the $r ffmpeg command, per RTMP pair: $(echo "$pair_lines" | awk -F';' -v ref="$r" '$2 == "rtmp" && $3 == ref {printf "%s%.2f", (n++ ? ", " : ""), $4}'); median $(median_of "$r")."
    done
    if [ "${#cut_short[@]}" -gt 0 ]; then
        echo "CUT SHORT by their time limit ($ffmpeg_limit s for the ffmpeg command, $core_limit s for the core), their"
        echo "figures of fewer frames than the others: ${cut_short[*]}."
    else
        echo "Every run ended within its time limit ($ffmpeg_limit s for the ffmpeg command, $core_limit s for the core)."
    fi
    echo "The core, all runs: $lagged_total frames. Bitrate within 5 % of ffmpeg's in every pair: $bitrate_ok."
    echo "Repeated pictures of the video layer (mpdecimate on a 560x400 crop inside it), all runs, by side:"
    echo "$repeats_total; the file itself repeats what the ffmpeg side repeats. \"late\" counts the ticks in which the"
    echo "core's statistics saw the clip's source without the new picture due."
    echo
    echo "x264 options that differ between the recordings of ${sides[0]} and the core (ffmpeg/core): $differences."
    echo
    echo "ffmpeg's x264 options (${sides[0]}): \`$ref_opts\`"
    echo
    echo "The core's x264 options: \`$core_opts\`"
} | tee "$out"

for r in "${rows[@]}"; do echo "$r"; done | awk -F';' -v s="$seconds" '
    BEGIN {printf "["}
    {printf "%s{\"run\":\"%s\",\"transport\":\"%s\",\"side\":\"%s\",\"seconds\":%s,\"cpu_s\":%s,\"max_rss_kb\":%s,\"frames\":%s,\"kbps\":%s,\"key_mean_s\":%s,\"key_max_s\":%s,\"ingest_frames\":%s,\"lagged\":\"%s\",\"skipped\":\"%s\",\"dropped\":\"%s\",\"render_ms\":\"%s\",\"layer_frames\":%s,\"layer_repeated\":%s,\"late\":\"%s\",\"wall_s\":%s}",
        (NR > 1 ? "," : ""), $1, $2, $3, s, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, ($18 == "" ? 0 : $18)}
    END {print "]"}' > "$json_out"
