#!/usr/bin/env python3
"""Writes the pictures of the chat font section's default-font buttons.

One picture per look (normal, over, select) of every default font that the built-in chat
template data lists: the font's name written in that font, in a frame. The file names are
the ones the font buttons ask for: btn_VEXILChat_<resource name>_<look>.svg.
Run from this folder: ./make-chat-font-pictures.py
"""
import json
import os
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "../../../../../data/data/vexil-studio/resources/DefaultResources/chatv2source.json")
OUT = os.path.join(HERE, "../resources/images/chatv2-source")
HEIGHT = 35
LOOKS = {
    "normal": ("#272727", "#444444", "#bababa"),
    "over": ("#2d2d2d", "#666666", "#ffffff"),
    "select": ("#2d2d2d", "#effc35", "#ffffff"),
}


def picture(name, family, bold, width, look):
    fill, border, text = LOOKS[look]
    weight = ' font-weight="bold"' if bold else ""
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{HEIGHT}" viewBox="0 0 {width} {HEIGHT}">'
        f'<rect x="0.5" y="0.5" width="{width - 1}" height="{HEIGHT - 1}" rx="3" fill="{fill}" stroke="{border}"/>'
        f'<text x="{width / 2}" y="22.5" text-anchor="middle" font-family={quoteattr(family)} font-size="13"'
        f'{weight} fill="{text}">{escape(name)}</text></svg>\n'
    )


def main():
    with open(DATA, encoding="utf-8") as f:
        fonts = json.load(f)["default_font_list"]
    os.makedirs(OUT, exist_ok=True)
    names = []
    for font in fonts:
        ui = font["ui_name"]["en"]
        family = font["web_qt_family_name"]["qt_family"]
        bold = int(font["web_qt_family_name"].get("weight", 400)) >= 600 or ui["name"].endswith("Bold")
        for look in LOOKS:
            file = f"btn_VEXILChat_{ui['resource_name']}_{look}.svg"
            with open(os.path.join(OUT, file), "w", encoding="utf-8") as out:
                out.write(picture(ui["name"], family, bold, int(ui.get("width", 120)), look))
            names.append(file)
    for file in names:
        print(f"    <file>images/chatv2-source/{file}</file>")


if __name__ == "__main__":
    main()
