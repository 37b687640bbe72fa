# Shared pieces of the side-by-side bench (run.sh) and the soak (../soak.sh): the inputs, the
# local ingests, the ffmpeg command that does the same work as the core, and the probes.
# Sourced by bash scripts that set: work (a scratch folder) and build (the build folder).

# The x264 settings both sides use; the core gets the same through its encoder settings
# (CBR with HRD and filler, 2 s key frames without scene cuts, 2 B-frames, veryfast, high).
ref_x264_args=(-c:v libx264 -preset veryfast -profile:v high -b:v 6000k -minrate 6000k -maxrate 6000k
    -bufsize 6000k -g 60 -keyint_min 60 -bf 2 -x264-params nal-hrd=cbr:scenecut=0
    -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv)
ref_audio_args=(-c:a aac -b:a 160k -ar 48000 -ac 2)
font_file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# Ordinary inputs: a 60 s 1080p30 H.264 clip of about 8 Mbit/s with AAC, as a camera gives (moving
# pictures with grain; looped by both sides), a JPEG photo, a PNG with alpha and an animated GIF.
# make_inputs 720p makes the clip a plain 720p one instead (the scene dock's twenty copies of it).
make_inputs() {
    if [ "${1:-}" = 720p ]; then
        ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=1280x720:r=30 -f lavfi -i sine=f=440:r=48000 \
            -t 60 -c:v libx264 -preset medium -crf 23 -g 60 -pix_fmt yuv420p -c:a aac -b:a 128k "$work/clip.mp4"
    else
        ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=s=1920x1080:r=30,noise=alls=6:allf=t" \
            -f lavfi -i sine=f=440:r=48000 -t 60 -c:v libx264 -preset medium -b:v 8000k -maxrate 9000k \
            -bufsize 16000k -g 60 -pix_fmt yuv420p -c:a aac -b:a 128k "$work/clip.mp4"
    fi
    ffmpeg -nostdin -loglevel error -f lavfi -i mandelbrot=s=1920x1080 -frames:v 1 -q:v 3 "$work/photo.jpg"
    ffmpeg -nostdin -loglevel error -f lavfi \
        -i "testsrc=s=400x400,format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':a='if(lt(hypot(X-200,Y-200),190),220,0)'" \
        -frames:v 1 "$work/sticker.png"
    ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=s=400x400:r=10:d=3 \
        -vf "split[a][b];[a]palettegen[p];[b][p]paletteuse" "$work/anim.gif"
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# nginx with the RTMP module on a free loopback port, recording every stream as FLV.
start_ingest() {
    rtmp_port="$(free_port)"
    mkdir -p "$work/nginx/logs" "$work/nginx/rec"
    chmod 0777 "$work" "$work/nginx" "$work/nginx/rec"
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
    listen 127.0.0.1:$rtmp_port;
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
        (exec 3<>"/dev/tcp/127.0.0.1/$rtmp_port") 2>/dev/null && break
        sleep 0.1
    done
}

# Makes the scratch folder $work (named after $1), the inputs and the RTMP ingest, removes them
# at exit, and keeps the load at the start in load_start.
begin_bench() {
    work="$(mktemp -d "/tmp/$1.XXXXXX")"
    trap 'stop_ingest; rm -rf "$work"' EXIT
    make_inputs
    start_ingest
    load_start="$(cut -d' ' -f1-3 /proc/loadavg)"
}

stop_ingest() {
    if [ -n "${nginx_pid:-}" ]; then
        kill "$nginx_pid" 2>/dev/null || true
        wait "$nginx_pid" 2>/dev/null || true
        nginx_pid=""
    fi
}

# An SRT listener that writes what it receives to $1 (a transport stream); its port in srt_port.
start_srt_listener() {
    srt_port="$(free_port)"
    ffmpeg -nostdin -loglevel error -i "srt://127.0.0.1:$srt_port?mode=listener" -c copy -f mpegts "$1" &
    srt_pid=$!
    sleep 0.5
}

wait_srt_listener() {
    if [ -n "${srt_pid:-}" ]; then
        timeout 20 tail --pid="$srt_pid" -f /dev/null || kill "$srt_pid" 2>/dev/null || true
        wait "$srt_pid" 2>/dev/null || true
        srt_pid=""
    fi
}

# Both run_reference and run_core exec their program, so that a time limit reaches it.
# The ffmpeg command doing the core's work, written as a user scripts it: each still given once
# (no -loop: its one frame is scaled or rotated once and the overlay keeps it), the clip decoded
# live and looped. The five layers are composited by overlay filters in ffmpeg's default domain,
# YUV 4:2:0, with no RGB step ("yuv", the cheapest way); or in RGB as the core composites (planar
# gbrp), converted once to NV12 with the BT.709 limited-range matrix ("rgb"). Encoded once and
# sent to the stream ($1, an rtmp:// or srt:// address) and the recording ($2) at once.
# $3: seconds; $4: the rotated layer's file (an animated GIF is read in its loop); $5: the domain,
# rgb or yuv (default REFERENCE_SPACE, else rgb).
reference_filter() {
    local space="${1:-${REFERENCE_SPACE:-rgb}}"
    local text="drawtext=fontfile=$font_file:text='VexilRaze side by side':fontsize=64:fontcolor=white:x=100:y=900"
    local rotate="rotate=30*PI/180:ow=rotw(30*PI/180):oh=roth(30*PI/180):c=none"
    if [ "$space" = yuv ]; then
        echo "[1:v]scale=960:540[p];[2:v]format=yuva420p,$rotate[s];[3:v]crop=1440:1080:240:0,scale=640:480[m];[0:v][p]overlay=60:60[a];[a][s]overlay=1300:150:shortest=0[b];[b][m]overlay=1200:560[c];[c]$text,fps=30,format=nv12[v]"
    else
        echo "[0:v]format=gbrp[g];[1:v]scale=960:540,format=gbrp[p];[2:v]format=gbrap,$rotate[s];[3:v]crop=1440:1080:240:0,scale=640:480,format=gbrp[m];[g][p]overlay=60:60:format=gbrp[a];[a][s]overlay=1300:150:shortest=0:format=gbrp[b];[b][m]overlay=1200:560:format=gbrp[c];[c]$text,fps=30,scale=out_color_matrix=bt709:out_range=tv,format=nv12[v]"
    fi
}

run_reference() {
    local stream="$1" record="$2" seconds="$3" sticker="$4" space="${5:-}" stream_format=flv sticker_input
    [[ "$stream" == srt://* ]] && stream_format=mpegts
    if [[ "$sticker" == *.gif ]]; then
        sticker_input=(-ignore_loop 0 -i "$sticker")
    else
        sticker_input=(-i "$sticker")
    fi
    exec ffmpeg -nostdin -loglevel error \
        -f lavfi -i "color=c=0x203040:s=1920x1080:r=30" \
        -i "$work/photo.jpg" \
        "${sticker_input[@]}" \
        -re -stream_loop -1 -i "$work/clip.mp4" \
        -filter_complex "$(reference_filter "$space")" \
        -map "[v]" -map 3:a -t "$seconds" "${ref_x264_args[@]}" "${ref_audio_args[@]}" \
        -flags +global_header -f tee "[f=$stream_format:onfail=ignore]$stream|[f=mp4]$record"
}

# The core doing the same: rir-bench with the five-layer scene. $1 stream, $2 recording,
# $3 seconds, $4 the rotated layer's file; further arguments go to rir-bench.
run_core() {
    local stream="$1" record="$2" seconds="$3" sticker="$4"
    shift 4
    exec "$build/bench-bin/rir-bench" --bundle "$build/bundle" --scene five-layer --input "$work/clip.mp4" \
        --image "$work/photo.jpg" --sticker "$sticker" --stream "$stream" --record "$record" \
        --preset veryfast --vbitrate 6000 --abitrate 160 --keyint 2 --bf 2 --seconds "$seconds" "$@"
}

# "user+sys seconds;max RSS kB" from a /usr/bin/time -v report.
cpu_of() {
    awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} /Maximum resident/ {r=$2}
        END {printf "%.2f;%d\n", u + s, r}' "$1"
}

# "frames;video kbit/s;mean key spacing s;max key spacing s" of a recording.
probe_of() {
    local file="$1" frames kbps keys
    frames="$(ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "$file" | head -1)"
    kbps="$(ffprobe -v error -select_streams v:0 -show_entries stream=bit_rate -of csv=p=0 "$file" | head -1)"
    keys="$(ffprobe -v error -select_streams v:0 -skip_frame nokey -show_entries frame=pts_time -of csv=p=0 "$file")"
    echo "$keys" | awk -v f="${frames:-0}" -v b="${kbps:-0}" '
        NF {t[n++] = $1}
        END {sum = 0; max = 0
             for (i = 1; i < n; ++i) {g = t[i] - t[i - 1]; sum += g; if (g > max) max = g}
             printf "%d;%.0f;%.2f;%.2f\n", f, b / 1000, (n > 1 ? sum / (n - 1) : 0), max}'
}

# "frames;repeated" of the video layer in a recording: the frames of a crop inside the clip's
# layer (640x480 at 1200,560 in both scenes) and how many of them mpdecimate finds to repeat the
# one before, as a viewer sees a picture that stands still.
repeats_of() {
    local file="$1" frames kept
    frames="$(ffprobe -v error -f lavfi -i "movie=$file,crop=560:400:1240:600" -count_frames \
        -show_entries stream=nb_read_frames -of csv=p=0 2>/dev/null | head -1)"
    kept="$(ffprobe -v error -f lavfi -i "movie=$file,crop=560:400:1240:600,mpdecimate" -count_frames \
        -show_entries stream=nb_read_frames -of csv=p=0 2>/dev/null | head -1)"
    echo "${frames:-0};$(( ${frames:-0} - ${kept:-0} ))"
}

# The option string x264 wrote into a recording.
x264_options_of() {
    { grep -a -o -m1 'options: [[:print:]]*' "$1" 2>/dev/null || true; } | head -1 | sed 's/^options: //'
}

# Options that differ between two option strings, as "name=a/b" words.
x264_differences() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        n = split(a, x, " "); for (i = 1; i <= n; ++i) {split(x[i], kv, "="); va[kv[1]] = kv[2]; keys[kv[1]] = 1}
        n = split(b, y, " "); for (i = 1; i <= n; ++i) {split(y[i], kv, "="); vb[kv[1]] = kv[2]; keys[kv[1]] = 1}
        out = ""; for (k in keys) if (va[k] != vb[k]) out = out (out == "" ? "" : " ") k "=" va[k] "/" vb[k]
        print (out == "" ? "none" : out) }'
}

# The value of key=... in a counters file of rir-bench.
counter() {
    { grep -E "^$1=" "$2" || true; } | head -1 | cut -d= -f2
}
