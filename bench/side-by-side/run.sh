#!/bin/bash
# Side-by-side bench: the five-layer scene streamed and recorded at once from one encoder pair,
# by the ffmpeg command and by the core (rir-bench), in A/B pairs (the order turns every pair),
# each run under /usr/bin/time -v. Both use the same x264 settings; the option strings x264
# wrote into the two recordings are compared. Writes a Markdown table to OUT (default
# bench/results/side-by-side.md) and the runs as JSON to JSON_OUT.
#
#   bench/side-by-side/run.sh [BUILD_DIR]
#   environment: SECONDS_PER_RUN (60), PAIRS (3), SRT_PAIRS (1: pairs streamed over SRT), OUT, JSON_OUT
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${SECONDS_PER_RUN:-60}"
pairs="${PAIRS:-3}"
srt_pairs="${SRT_PAIRS:-1}"
out="${OUT:-$root/bench/results/side-by-side.md}"
json_out="${JSON_OUT:-$root/bench/results/side-by-side.json}"
[ -x "$build/bench-bin/rir-bench" ] || { echo "rir-bench is not built in $build" >&2; exit 1; }

# shellcheck source=common.sh
source "$here/common.sh"
begin_bench side-by-side

# Each run's time limit. The core keeps real time or counts lagged frames; the ffmpeg command runs
# slower than real time on a busy machine and is given the time to finish its frames.
core_limit=$((seconds * 2 + 30))
ffmpeg_limit=$((seconds * 4 + 60))

# One run: $1 side (ffmpeg or core), $2 tag, $3 transport. Appends a row to rows, and the tag to
# cut_short when the run's time limit ended it.
declare -a rows cut_short=()
run_one() {
    local side="$1" tag="$2" transport="$3" stream rec="$work/$2.mp4" got status=0
    if [ "$transport" = srt ]; then
        start_srt_listener "$work/$tag.ts"
        stream="srt://127.0.0.1:$srt_port"
    else
        stream="rtmp://127.0.0.1:$rtmp_port/live/$tag"
    fi
    if [ "$side" = ffmpeg ]; then
        /usr/bin/time -v -o "$work/$tag.time" timeout "$ffmpeg_limit" \
            bash -c "$(declare -f run_reference reference_filter); $(declare -p ref_x264_args ref_audio_args font_file work); run_reference '$stream' '$rec' '$seconds' '$work/sticker.png'" \
            > "$work/$tag.log" 2>&1 || status=$?
        : > "$work/$tag.counters"
    else
        /usr/bin/time -v -o "$work/$tag.time" timeout "$core_limit" \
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
    rows+=("$tag;$transport;$side;$(cpu_of "$work/$tag.time");$got;${received:-0};$(counter frames_lagged "$work/$tag.counters");$(counter frames_skipped "$work/$tag.counters");$(counter frames_dropped "$work/$tag.counters");$(counter render_ms_mean "$work/$tag.counters");$(repeats_of "$rec");$(counter frames_late "$work/$tag.counters")")
    x264_options_of "$rec" > "$work/$tag.x264"
}

total=$((pairs + srt_pairs))
for pair in $(seq "$total"); do
    transport=rtmp
    [ "$pair" -gt "$pairs" ] && transport=srt
    if [ $((pair % 2)) -eq 1 ]; then order="ffmpeg core"; else order="core ffmpeg"; fi
    for side in $order; do
        run_one "$side" "p$pair-$side" "$transport"
    done
done

# Per pair: the CPU ratio, the bitrate ratio and the frame counts.
pair_lines="$(for r in "${rows[@]}"; do echo "$r"; done | awk -F';' '
    {split($1, t, "-"); p = t[1]; tr[p] = $2
     if ($3 == "ffmpeg") {fc[p] = $4; ff[p] = $6; fk[p] = $7; fr[p] = $16}
     else {cc[p] = $4; cf[p] = $6; ck[p] = $7; lag[p] = $11; cr[p] = $16; late[p] = $17}}
    END {for (p in fc) printf "%s;%s;%.3f;%.3f;%d;%d;%s;%d;%d;%s\n", p, tr[p], (fc[p] > 0 ? cc[p] / fc[p] : 0),
                                  (fk[p] > 0 ? ck[p] / fk[p] : 0), ff[p], cf[p], lag[p], fr[p], cr[p], late[p]}' | sort)"
median_ratio="$(echo "$pair_lines" | awk -F';' '$2 == "rtmp" {print $3}' | sort -g | awk '{v[NR] = $1} END {print (NR ? v[int((NR + 1) / 2)] : 0)}')"
lagged_total="$(echo "$pair_lines" | awk -F';' '{s += $7} END {print s + 0}')"
repeats_total="$(echo "$pair_lines" | awk -F';' '{f += $8; c += $9} END {printf "%d / %d", f, c}')"
bitrate_ok="$(echo "$pair_lines" | awk -F';' '{d = $4 - 1; if (d < 0) d = -d; if (d > 0.05) bad = 1} END {print (bad ? "no" : "yes")}')"
ref_opts="$(cat "$work/p1-ffmpeg.x264")"
core_opts="$(cat "$work/p1-core.x264")"
differences="$(x264_differences "$ref_opts" "$core_opts")"

{
    echo "# Side-by-side: the core against the ffmpeg command"
    echo
    echo "The five-layer 1080p30 scene (a colour, a JPEG scaled to 960x540, a PNG with alpha rotated by 30"
    echo "degrees, a text, a 720p H.264 clip cropped to 960x720 and scaled to 640x480), streamed to a local"
    echo "nginx RTMP ingest (or an SRT listener) and recorded to MP4 at once from one encoder pair: x264"
    echo "veryfast, 6000 kbit/s CBR with HRD, key frames every 2 s, 2 B-frames; AAC 160 kbit/s. The ffmpeg"
    if [ "${REFERENCE_SPACE:-rgb}" = yuv ]; then
        echo "side composites with overlay filters in YUV 4:2:0 (the core composites in RGB and converts once) and"
    else
        echo "side composites with overlay filters in planar RGB (gbrp), as the core composites, converts once to NV12"
        echo "(BT.709, limited range) and"
    fi
    echo "sends one encode through the tee muxer. $seconds s"
    echo "per run, in A/B pairs whose order turns every pair. $(nproc) cores, $(date -u +%Y-%m-%d)."
    echo "Load average before: $load_start; after: $(cut -d' ' -f1-3 /proc/loadavg) (other builders share this machine)."
    echo
    echo "| Run | Transport | Side | CPU s | max RSS kB | frames recorded | video kbit/s | key spacing s (mean/max) | frames at the ingest | lagged | skipped | dropped | render ms | video layer frames | repeated | late (core) |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
    for r in "${rows[@]}"; do
        echo "$r" | awk -F';' '{printf "| %s | %s | %s | %s | %s | %s | %s | %s / %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
            $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17}'
    done
    echo
    echo "| Pair | Transport | CPU ratio (core / ffmpeg) | bitrate ratio | frames ffmpeg / core | lagged (core) | video layer repeated ffmpeg / core | late (core) |"
    echo "|---|---|---|---|---|---|---|---|"
    echo "$pair_lines" | awk -F';' '{printf "| %s | %s | %.2f | %.3f | %s / %s | %s | %s / %s | %s |\n", $1, $2, $3, $4, $5, $6, $7, $8, $9, $10}'
    echo
    echo "Median CPU ratio over the RTMP pairs: $median_ratio."
    if [ "${#cut_short[@]}" -gt 0 ]; then
        echo "CUT SHORT by their time limit ($ffmpeg_limit s for the ffmpeg command, $core_limit s for the core), their"
        echo "figures of fewer frames than the others: ${cut_short[*]}."
    else
        echo "Every run ended within its time limit ($ffmpeg_limit s for the ffmpeg command, $core_limit s for the core)."
    fi
    echo "Lagged frames of the core, all runs: $lagged_total. Bitrate within 5 % of ffmpeg's in every pair: $bitrate_ok."
    echo "Repeated pictures of the video layer (mpdecimate on a 560x400 crop inside it), all runs, ffmpeg / core:"
    echo "$repeats_total; the file itself repeats what the ffmpeg side repeats. \"late\" counts the ticks in which the"
    echo "core's statistics saw the clip's source without the new picture due."
    echo
    echo "x264 options that differ between the two recordings (ffmpeg/core): $differences."
    echo
    echo "ffmpeg's x264 options: \`$ref_opts\`"
    echo
    echo "The core's x264 options: \`$core_opts\`"
} | tee "$out"

for r in "${rows[@]}"; do echo "$r"; done | awk -F';' -v s="$seconds" '
    BEGIN {printf "["}
    {printf "%s{\"run\":\"%s\",\"transport\":\"%s\",\"side\":\"%s\",\"seconds\":%s,\"cpu_s\":%s,\"max_rss_kb\":%s,\"frames\":%s,\"kbps\":%s,\"key_mean_s\":%s,\"key_max_s\":%s,\"ingest_frames\":%s,\"lagged\":\"%s\",\"skipped\":\"%s\",\"dropped\":\"%s\",\"render_ms\":\"%s\",\"layer_frames\":%s,\"layer_repeated\":%s,\"late\":\"%s\"}",
        (NR > 1 ? "," : ""), $1, $2, $3, s, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17}
    END {print "]"}' > "$json_out"
