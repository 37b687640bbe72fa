#!/usr/bin/env python3
"""Writes the pictures of the drop-down, spin-box and menu arrows, menu check, copy button, more button and loading spinner (SVG)."""
import math
import os

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")


def write(name, body, view="0 0 30 30"):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s">%s</svg>\n' % (view, body))


names = []
arrow = '<path d="M6 11 L15 20 L24 11" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
for state, colour in {"normal": "#bababa", "over": "#ffffff", "disable": "#555555", "click": "#effc35"}.items():
    names.append("txt-dropbox-open-%s.svg" % state)
    write(names[-1], arrow % colour)
# Spin-box steps: a chevron up and one down, 12 x 8.
spin = {"up": '<path d="M2 6.5 L6 2.5 L10 6.5" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
        "down": '<path d="M2 1.5 L6 5.5 L10 1.5" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>'}
for way, body in spin.items():
    for state, colour in {"normal": "#bababa", "over": "#ffffff", "click": "#effc35", "disable": "#555555"}.items():
        names.append("txt-spinbox-%s-%s.svg" % (way, state))
        write(names[-1], body % colour, "0 0 12 8")
copy = ('<rect x="9" y="9" width="15" height="15" rx="2" fill="none" stroke="%s" stroke-width="2"/>'
        '<path d="M6 20 V6 H20" fill="none" stroke="%s" stroke-width="2"/>')
for state, colour in {"normal": "#bababa", "hover": "#ffffff", "pressed": "#effc35", "disabled": "#555555"}.items():
    names.append("ic-copy-%s.svg" % state)
    write(names[-1], copy % (colour, colour))
dots = ''.join('<circle cx="%d" cy="15" r="2.5" fill="%%s"/>' % x for x in (7, 15, 23))
for state, colour in {"default": "#bababa", "over": "#ffffff", "click": "#effc35", "disable": "#555555"}.items():
    names.append("icon-more-%s.svg" % state)
    write(names[-1], dots.replace("%s", colour))
menu_arrow = '<path d="M9 12 L15 18 L21 12" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>'
for state, colour in {"normal": "#bababa", "over": "#ffffff", "on": "#effc35"}.items():
    names.append("btn-menu-arrow-%s.svg" % state)
    write(names[-1], menu_arrow % colour)
search = '<circle cx="13" cy="13" r="8" fill="none" stroke="%s" stroke-width="2.5"/><path d="M19 19 L26 26" stroke="%s" stroke-width="3"/>'
for state, colour in {"off": "#bababa", "on": "#ffffff"}.items():
    names.append("ic-search-%s.svg" % state)
    write(names[-1], search % (colour, colour))
submenu = '<path d="M12 9 L18 15 L12 21" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>'
for state, colour in {"normal": "#bababa", "over": "#ffffff", "click": "#effc35", "disable": "#555555"}.items():
    names.append("btn-submenu-arrow-%s.svg" % state)
    write(names[-1], submenu % colour)
names.append("ic-menu-check.svg")
write(names[-1], '<path d="M8 15 L13 20 L22 10" fill="none" stroke="#effc35" stroke-width="2.5" stroke-linecap="round"/>')
names.append("ic-delete.svg")
write(names[-1], '<path d="M8 8 L22 22 M22 8 L8 22" stroke="#bababa" stroke-width="2.5"/>')
# Spinner: eight frames, the bright dot moves one step each frame.
for frame in range(1, 9):
    body = ""
    for i in range(8):
        angle = math.pi * 2 * i / 8
        alpha = 0.25 + 0.75 * (((i - frame + 1) % 8) == 0)
        body += '<circle cx="%.2f" cy="%.2f" r="2.6" fill="#effc35" fill-opacity="%.2f"/>' % (
            15 + 10 * math.sin(angle), 15 - 10 * math.cos(angle), alpha)
    names.append("loading/loading-%d.svg" % frame)
    write(names[-1], body)

with open(os.path.join(root, "..", "controls.qrc"), "w") as f:
    f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/libwidget/resource/images">\n')
    for name in names:
        f.write('    <file alias="%s">images/%s</file>\n' % (name, name))
    f.write('</qresource>\n</RCC>\n')
