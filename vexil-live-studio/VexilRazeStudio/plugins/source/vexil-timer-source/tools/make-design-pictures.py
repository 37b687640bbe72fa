#!/usr/bin/env python3
"""Writes the design tiles of the timer's properties (PNG, 314 x 176: twice the tile's 157 x 88).

Each tile shows the design as the page draws it, in its default colours, with the design's name
under it. The pictures are drawn as SVG and turned into PNG by ffmpeg (librsvg)."""
import os
import subprocess
import tempfile

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
W, H = 314, 176
SANS = "DejaVu Sans"
CJK = "NanumGothic"


def text(x, y, size, body, fill="#ffffff", weight="bold", family=SANS, anchor="middle", extra=""):
    return ('<text x="%d" y="%d" font-family="%s" font-size="%d" font-weight="%s" fill="%s" '
            'text-anchor="%s" %s>%s</text>' % (x, y, family, size, weight, fill, anchor, extra, body))


def gradient(name, colours):
    stops = "".join('<stop offset="%.2f" stop-color="%s"/>' % (i / (len(colours) - 1), c)
                    for i, c in enumerate(colours))
    return '<linearGradient id="%s" x1="0" y1="0" x2="1" y2="0">%s</linearGradient>' % (name, stops)


def tile(label, sample, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><defs>%s</defs>' % (W, H, defs) +
            '<rect x="0" y="0" width="%d" height="%d" rx="10" fill="#2c2c2c"/>' % (W, H) + sample +
            text(W // 2, 160, 20, label, fill="#bababa", weight="normal") + '</svg>')


def basic():
    return tile("Basic", text(W // 2, 98, 52, "12:34:56"))


def round_design():
    return tile("Round", '<rect x="42" y="38" width="230" height="80" rx="40" fill="#3c5fff"/>' +
                text(W // 2, 96, 42, "12:34:56"))


def flip():
    cells = ""
    for i, pair in enumerate(("12", "34", "56")):
        x = 52 + i * 76
        cells += '<rect x="%d" y="40" width="62" height="76" rx="8" fill="#ffffff"/>' % x
        cells += '<rect x="%d" y="77" width="62" height="2" fill="#d0d0d0"/>' % x
        cells += text(x + 31, 96, 42, pair, fill="#ff4d4d")
    return tile("Flip", cells)


def message(caption, family):
    colours = ["#DF83CF", "#B385E0", "#A084EB", "#9691E5", "#80C5EE"]
    return tile("Message", '<rect x="42" y="24" width="230" height="104" rx="16" fill="url(#m)"/>' +
                text(W // 2, 78, 40, "12:34:56") + text(W // 2, 112, 20, caption, family=family),
                gradient("m", colours))


def digital():
    colours = ["#4E7CD4", "#5677D5", "#5578D5", "#4891CD", "#33AFBA", "#2FBFBA"]
    return tile("Digital", '<rect x="42" y="30" width="230" height="96" rx="8" fill="#000000"/>' +
                text(W // 2, 100, 62, "01:00", fill="url(#d)", family="DejaVu Sans Mono"),
                gradient("d", colours))


def countdown():
    return tile("Countdown", text(W // 2, 118, 96, "60", fill="#eda936"))


pictures = {
    "Basic.png": basic(),
    "Round.png": round_design(),
    "Flip.png": flip(),
    "Message_En.png": message("Starting soon", SANS),
    "Message_Ko.png": message("곧 시작합니다", CJK),
    "Message_Ja.png": message("まもなく開始", CJK),
    "timer_digital_thumb.png": digital(),
    "countdown_thumb.png": countdown(),
}

with tempfile.TemporaryDirectory() as folder:
    for name, svg in pictures.items():
        source = os.path.join(folder, name + ".svg")
        with open(source, "w", encoding="utf-8") as f:
            f.write(svg)
        subprocess.run(["ffmpeg", "-y", "-loglevel", "error", "-i", source, "-frames:v", "1",
                        os.path.join(root, name)], check=True)
