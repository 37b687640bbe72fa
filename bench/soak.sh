#!/bin/bash
# Soak: 5 minutes of the five-layer 1080p30 scene with an animated GIF as its rotated layer,
# streamed to a local nginx RTMP ingest and recorded to MP4 from one encoder pair, with a
# 960x540 preview display put into a window (under Xvfb when no X server is given). Then the
# ffmpeg command doing the same encode for the same time, for the CPU ratio. Writes a Markdown
# report to OUT (default bench/results/soak.md) and JSON to JSON_OUT.
#
#   bench/soak.sh [BUILD_DIR]     environment: SOAK_SECONDS (300), REFERENCE (1), OUT, JSON_OUT,
#                                 VEX_FRAME_TRACE_MS (late frames' stages into OUT's -late-frames.txt)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${SOAK_SECONDS:-300}"
reference="${REFERENCE:-1}"
out="${OUT:-$root/bench/results/soak.md}"
json_out="${JSON_OUT:-$root/bench/results/soak.json}"
[ -x "$build/bench-bin/rir-bench" ] || { echo "rir-bench is not built in $build" >&2; exit 1; }

# shellcheck source=side-by-side/common.sh
source "$here/side-by-side/common.sh"
begin_bench soak

/usr/bin/time -v -o "$work/core.time" timeout "$((seconds * 2 + 30))" \
    bash -c "$(declare -f run_core); $(declare -p work build); run_core 'rtmp://127.0.0.1:$rtmp_port/live/core' '$work/core.mp4' '$seconds' '$work/anim.gif' --preview 960x540" \
    > "$work/core.counters" 2> "$work/core.log" || true
load_core="$(cut -d' ' -f1-3 /proc/loadavg)"
sleep 1
core_cpu="$(cpu_of "$work/core.time")"
core_probe="$(probe_of "$work/core.mp4")"
core_ingest="$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$work/nginx/rec/core.flv" 2>/dev/null | head -1)"

ref_cpu="0;0"
ref_probe="0;0;0;0"
if [ "$reference" = 1 ]; then
    /usr/bin/time -v -o "$work/ref.time" timeout "$((seconds * 2 + 30))" \
        bash -c "$(declare -f run_reference reference_filter); $(declare -p ref_x264_args ref_audio_args font_file work); run_reference 'rtmp://127.0.0.1:$rtmp_port/live/ref' '$work/ref.mp4' '$seconds' '$work/anim.gif'" \
        > "$work/ref.log" 2>&1 || true
    sleep 1
    ref_cpu="$(cpu_of "$work/ref.time")"
    ref_probe="$(probe_of "$work/ref.mp4")"
fi
c() { counter "$1" "$work/core.counters"; }
ratio="$(awk -v a="${core_cpu%%;*}" -v b="${ref_cpu%%;*}" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "null"}')"
# Frames the core traced as late (VEX_FRAME_TRACE_MS=<ms>) go beside the report.
if grep -q 'Late frame' "$work/core.counters" 2>/dev/null; then
    grep 'Late frame' "$work/core.counters" > "${out%.md}-late-frames.txt"
fi
# The scheduling the render threads got, as the core logged it (to standard output).
scheduling="$(grep -o -m1 'The render threads [^(]*([^)]*)' "$work/core.counters" 2>/dev/null | sed 's/^The render threads //' || true)"
per_frame_cost="$(awk -v r="$(c display_render_ms)" -v p="$(c display_present_ms)" 'BEGIN {printf "%.2f", r + p}')"

{
    echo "# Soak: $((seconds / 60)) minutes of stream, recording and preview"
    echo
    echo "The five-layer 1080p30 scene (a colour, a JPEG scaled to 960x540, an animated GIF rotated by 30"
    echo "degrees, a text, a 1080p H.264 clip cropped and scaled) streamed to a local nginx RTMP ingest and"
    echo "recorded to MP4 from one encoder pair (x264 veryfast 6000 kbit/s CBR, 2 s key frames; AAC 160"
    echo "kbit/s), with a 960x540 preview display put into an X window. $seconds s, $(nproc) cores, $(date -u +%Y-%m-%d)."
    echo "Load average before: $load_start; after the core's run: $load_core (other builders share this machine)."
    echo
    echo "| Counter | Value |"
    echo "|---|---|"
    echo "| frames encoded (stream) | $(c frames_encoded) |"
    echo "| frames recorded (MP4, ffprobe) | ${core_probe%%;*} |"
    echo "| frames at the ingest (FLV, ffprobe) | ${core_ingest:-0} |"
    echo "| lagged frames (render loop) | $(c frames_lagged) |"
    echo "| skipped frames (encoder) | $(c frames_skipped) |"
    echo "| dropped frames (stream) | $(c frames_dropped) |"
    echo "| render loop, mean / max of the 1 s means (ms) | $(c render_ms_mean) / $(c render_ms_max) |"
    echo "| render threads' scheduling | ${scheduling:-not logged} |"
    echo "| preview frames drawn / put into the window | $(c display_frames) / $(c display_presented) |"
    echo "| preview cost per frame: drawing on the graphics thread (ms) | $(c display_render_ms) |"
    echo "| preview cost per frame: putting it into the window on the main thread (ms) | $(c display_present_ms) |"
    echo "| preview cost per frame, both (ms) | $per_frame_cost |"
    echo "| video kbit/s (MP4) | $(echo "$core_probe" | cut -d';' -f2) |"
    echo "| core CPU s / max RSS kB | ${core_cpu%%;*} / ${core_cpu##*;} |"
    if [ "$reference" = 1 ]; then
        echo "| ffmpeg CPU s / max RSS kB, same encode without a preview | ${ref_cpu%%;*} / ${ref_cpu##*;} |"
        echo "| ffmpeg frames recorded / video kbit/s | ${ref_probe%%;*} / $(echo "$ref_probe" | cut -d';' -f2) |"
        echo "| CPU ratio (core with preview / ffmpeg) | $ratio |"
        [ "$ratio" = null ] && echo "| (ffmpeg did not end within its time limit: no CPU figure) | |"
    fi
    echo
    echo "Last error of the stream: \`$(c last_error)\`"
} | tee "$out"

cat > "$json_out" <<JSON
{"seconds": $seconds, "frames_encoded": $(c frames_encoded), "frames_recorded": ${core_probe%%;*},
 "frames_ingest": ${core_ingest:-0}, "frames_lagged": $(c frames_lagged), "frames_skipped": $(c frames_skipped),
 "frames_dropped": $(c frames_dropped), "render_ms_mean": $(c render_ms_mean), "render_ms_max": $(c render_ms_max),
 "display_frames": $(c display_frames), "display_presented": $(c display_presented),
 "display_render_ms": $(c display_render_ms), "display_present_ms": $(c display_present_ms),
 "core_cpu_s": ${core_cpu%%;*}, "ffmpeg_cpu_s": ${ref_cpu%%;*}, "cpu_ratio": $ratio,
 "load_before": "$load_start", "load_after_core": "$load_core", "render_scheduling": "${scheduling:-}"}
JSON
