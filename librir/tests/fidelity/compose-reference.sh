#!/bin/sh
# Composes one layer on a black canvas with the ffmpeg command, in RGB, as the reference that the
# compositor's pictures are compared with.
#
# compose-reference.sh --out FILE.png --canvas WxH --input FILE [--frame N]
#                      [--matrix bt709|bt601|bt470bg|smpte170m --range tv|pc]
#                      [--crop X:Y:W:H] [--scale WxH --filter NAME] [--rotate DEGREES:W:H]
#                      [--shift DX,DY] --at X,Y
#
# The layer is decoded (frame N of a clip; YUV with the given matrix and range) into RGB at its
# own size, cropped, scaled with the named swscale filter with whole chroma, rotated about its
# centre (bilinear, into a W x H box), moved by a fraction of a pixel (perspective, bilinear) and
# laid over the canvas at X,Y.
#
# make-fixtures DIR makes the pictures and clips that the cases use.
set -eu

fixtures() {
    dir=$1
    ff() { ffmpeg -nostdin -y -v error "$@"; }
    # A still with fine detail, edges and smooth areas, and one with straight alpha.
    ff -f lavfi -i "testsrc2=s=800x600:r=1" -frames:v 1 "$dir/still.png"
    # Clips with their colour tags, converted into YUV with the matrix they are tagged with.
    ff -f lavfi -i "testsrc2=s=640x360:r=30:d=1" -vf "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p" \
        -c:v libx264 -crf 8 -preset veryfast \
        -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv "$dir/clip709.mp4"
    ff -f lavfi -i "testsrc2=s=640x360:r=30:d=1" -vf "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p" \
        -c:v libx264 -crf 8 -preset veryfast \
        -colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m -color_range tv "$dir/clip601.mp4"
    # Numbered clips: frame N shows N in binary, one 8-pixel block per bit (bright = 1).
    for rate in 25 30 60; do
        ff -f lavfi -i "nullsrc=s=64x16:r=$rate:d=2,geq=lum='if(bitand(N\,pow(2\,floor(X/8)))\,235\,16)':cb=128:cr=128" \
            -c:v ffv1 "$dir/numbered$rate.mkv"
    done
}

if [ "${1:-}" = make-fixtures ]; then
    fixtures "$2"
    exit 0
fi

out= canvas= input= frame= matrix= range= crop= scale= filter=bilinear rotate= shift= at=
while [ $# -gt 0 ]; do
    case $1 in
    --out) out=$2 ;;
    --canvas) canvas=$2 ;;
    --input) input=$2 ;;
    --frame) frame=$2 ;;
    --matrix) matrix=$2 ;;
    --range) range=$2 ;;
    --crop) crop=$2 ;;
    --scale) scale=$2 ;;
    --filter) filter=$2 ;;
    --rotate) rotate=$2 ;;
    --shift) shift=$2 ;;
    --at) at=$2 ;;
    *) echo "compose-reference.sh: unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
[ -n "$out" ] && [ -n "$canvas" ] && [ -n "$input" ] && [ -n "$at" ] || { echo "compose-reference.sh: missing options" >&2; exit 2; }

chain=
[ -n "$frame" ] && chain="select=eq(n\\,$frame),"
if [ -n "$matrix" ]; then
    chain="${chain}scale=in_color_matrix=$matrix:in_range=${range:-tv}:flags=bicubic+accurate_rnd+full_chroma_int,"
fi
chain="${chain}format=gbrap"
if [ -n "$crop" ]; then
    IFS=: read -r cx cy cw ch <<CROP
$crop
CROP
    chain="$chain,crop=$cw:$ch:$cx:$cy"
fi
if [ -n "$scale" ]; then
    # swscale scales RGB through YUV and halves that YUV's chroma unless told not to, which would
    # mix neighbouring columns into a point-sampled picture: keep the chroma whole.
    chain="$chain,scale=${scale%x*}:${scale#*x}:flags=$filter+accurate_rnd+full_chroma_inp+full_chroma_int"
fi
if [ -n "$rotate" ]; then
    IFS=: read -r degrees ow oh <<TURN
$rotate
TURN
    chain="$chain,rotate=$degrees*PI/180:ow=$ow:oh=$oh:c=none:bilinear=1"
fi
chain="$chain,format=rgba"
if [ -n "$shift" ]; then
    dx=${shift%,*} dy=${shift#*,}
    # A transparent margin of one pixel, then every corner moved by the fraction.
    chain="$chain,pad=iw+2:ih+2:1:1:color=0x00000000,perspective=x0=$dx:y0=$dy:x1=W+$dx:y1=$dy:x2=$dx:y2=H+$dy:x3=W+$dx:y3=H+$dy:sense=destination:interpolation=linear"
fi

ffmpeg -nostdin -y -v error -i "$input" -f lavfi -i "color=c=black:s=$canvas:r=1,format=rgba" \
    -filter_complex "[0:v]$chain[layer];[1:v][layer]overlay=x=${at%,*}:y=${at#*,}:format=rgb:eof_action=pass,format=rgb24" \
    -frames:v 1 "$out"
