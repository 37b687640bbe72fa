#!/bin/bash
# Side-by-side stream bench: the same clip streamed by the ffmpeg command and by the core (rir-bench)
# to a local nginx RTMP ingest, one after the other, each under /usr/bin/time -v. Prints a Markdown
# table with the CPU ratio and writes it to OUT (default bench/results/side-by-side.md) and the runs as JSON to JSON_OUT.
#
#   bench/side-by-side/run.sh [BUILD_DIR]   environment: SECONDS_PER_RUN (30), RUNS (3), OUT, JSON_OUT
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
seconds="${SECONDS_PER_RUN:-30}"
runs="${RUNS:-3}"
out="${OUT:-$root/bench/results/side-by-side.md}"
bench_bin="$build/bench-bin/rir-bench"
[ -x "$bench_bin" ] || { echo "rir-bench is not built in $build" >&2; exit 1; }

work="$(mktemp -d /tmp/side-by-side.XXXXXX)"
chmod 0777 "$work"
nginx_pid=""
cleanup() {
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# 1. The fixed input (lossless, so both sides decode the same pictures).
clip="$work/clip.mkv"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=1920x1080:r=30 -f lavfi -i sine=f=440:r=48000 \
    -t "$((seconds + 5))" -c:v libx264 -preset ultrafast -qp 0 -c:a pcm_s16le "$clip"

# The ingest on a free loopback port.
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
mkdir -p "$work/nginx/logs" "$work/nginx/rec"
chmod 0777 "$work/nginx" "$work/nginx/rec"
cat > "$work/nginx/nginx.conf" <<CONF
load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;
daemon off;
master_process on;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log info;
events { worker_connections 64; }
rtmp {
  server {
    listen 127.0.0.1:$port;
    application live {
      live on;
      record all;
      record_path $work/nginx/rec;
      record_unique off;
    }
  }
}
CONF
/usr/sbin/nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
nginx_pid=$!
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done

# "user+sys seconds;max RSS kB" from a /usr/bin/time -v report.
cpu_of() {
    awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} /Maximum resident/ {r=$2}
        END {printf "%.2f;%d\n", u + s, r}' "$1"
}

# frames;bitrate kbit/s;mean key-frame spacing s;max spacing s of a recorded FLV.
probe_of() {
    local file="$1" frames duration size keys
    frames="$(ffprobe -v error -select_streams v:0 -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$file")"
    duration="$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")"
    size="$(stat -c %s "$file")"
    keys="$(ffprobe -v error -select_streams v:0 -skip_frame nokey -show_entries frame=pts_time -of csv=p=0 "$file")"
    echo "$keys" | awk -v f="$frames" -v d="$duration" -v s="$size" '
        NF {t[n++] = $1}
        END {sum = 0; max = 0
             for (i = 1; i < n; ++i) {g = t[i] - t[i - 1]; sum += g; if (g > max) max = g}
             printf "%d;%.0f;%.2f;%.2f\n", f, s * 8 / d / 1000, (n > 1 ? sum / (n - 1) : 0), max}'
}

declare -a ref_cpu core_cpu rows
for run in $(seq "$runs"); do
    # 2. The reference encode.
    /usr/bin/time -v -o "$work/ref-$run.time" timeout "$((seconds + 30))" \
        ffmpeg -nostdin -loglevel error -re -t "$seconds" -i "$clip" -c:v libx264 -preset veryfast -b:v 6000k \
        -maxrate 6000k -bufsize 6000k -g 60 -keyint_min 60 -sc_threshold 0 -pix_fmt yuv420p -c:a aac -b:a 160k \
        -f flv "rtmp://127.0.0.1:$port/live/ref$run"
    sleep 1
    # 3. The core, one media item over the canvas.
    /usr/bin/time -v -o "$work/core-$run.time" timeout "$((seconds + 60))" \
        "$bench_bin" --bundle "$build/bundle" --input "$clip" --stream "rtmp://127.0.0.1:$port/live/core$run" \
        --preset veryfast --vbitrate 6000 --abitrate 160 --keyint 2 --seconds "$seconds" > "$work/core-$run.counters" 2> "$work/core-$run.log"
    sleep 1
    ref_cpu+=("$(cpu_of "$work/ref-$run.time")")
    core_cpu+=("$(cpu_of "$work/core-$run.time")")
    rows+=("$run;${ref_cpu[-1]};$(probe_of "$work/nginx/rec/ref$run.flv");${core_cpu[-1]};$(probe_of "$work/nginx/rec/core$run.flv");$(grep -E '^[a-z_]+=' "$work/core-$run.counters" | tr '\n' ' ')")
done

# The median run by CPU ratio.
median="$(for r in "${rows[@]}"; do echo "$r"; done | awk -F';' '{print $8 / $2 ";" $0}' | sort -t';' -k1 -g |
    awk -v n="$runs" 'NR == int((n + 1) / 2)')"

{
    echo "# Side-by-side stream: core against the ffmpeg command"
    echo
    echo "Clip: testsrc2 1920x1080 at 30 fps with a 440 Hz sine, lossless; x264 veryfast 6000 kbit/s CBR,"
    echo "key frames every 2 s, AAC 160 kbit/s, to a local nginx RTMP ingest for $seconds s per run,"
    echo "$runs runs each, one after the other. $(nproc) cores, $(date -u +%Y-%m-%d)."
    echo
    echo "| Run | ffmpeg CPU s | ffmpeg max RSS kB | ffmpeg frames | ffmpeg kbit/s | ffmpeg key spacing s (mean/max) | core CPU s | core max RSS kB | core frames | core kbit/s | core key spacing s (mean/max) | CPU ratio | core counters |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|"
    for r in "${rows[@]}"; do
        echo "$r" | awk -F';' '{printf "| %s | %s | %s | %s | %s | %s / %s | %s | %s | %s | %s | %s / %s | %.2f | %s |\n",
            $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $8 / $2, $14}'
    done
    echo
    echo "Median CPU ratio (core / ffmpeg): $(echo "$median" | awk -F';' '{printf "%.2f", $1}')"
    # A frame more or less comes from where the stop falls; more than 1 % fewer means lag.
    echo "$median" | awk -F';' '$5 - $11 > $5 / 100 {
        printf "\nThe frame counts differ (core %d, ffmpeg %d in the median run): the core'"'"'s render loop lagged,\n", $11, $5
        printf "so the ratio compares unequal work; per encoded frame it is %.2f.\n", ($9 / $11) / ($3 / $5)}'
    echo
    echo "Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) (other work shares this machine)."
} | tee "$out"

for r in "${rows[@]}"; do echo "$r"; done | awk -F';' -v s="$seconds" '
    BEGIN {printf "["}
    {printf "%s{\"run\":%s,\"seconds\":%s,\"ffmpeg\":{\"cpu_s\":%s,\"max_rss_kb\":%s,\"frames\":%s,\"kbps\":%s,\"key_mean_s\":%s,\"key_max_s\":%s},\"core\":{\"cpu_s\":%s,\"max_rss_kb\":%s,\"frames\":%s,\"kbps\":%s,\"key_mean_s\":%s,\"key_max_s\":%s},\"cpu_ratio\":%.3f}",
        (NR > 1 ? "," : ""), $1, s, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $8 / $2}
    END {print "]"}' > "${JSON_OUT:-/tmp/side-by-side.json}"
