#!/usr/bin/env python3
"""Writes the control pictures of the widget library (SVG) into resources/images."""
import os
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")


def write(name, body, view="0 0 60 60"):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s">%s</svg>\n' % (view, body))


# Check boxes: 60 x 60.
check_states = {"normal": ("#414ce8", "#ffffff"), "over": ("#5c66ff", "#ffffff"),
                "clicked": ("#2f38b8", "#dddddd"), "disable": ("#3a3a3a", "#777777")}
tick = '<path d="M15 31 L26 42 L46 19" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'
for state, (fill, mark) in check_states.items():
    write("txt-chekedbox-%s.svg" % state,
          '<rect x="3" y="3" width="54" height="54" rx="8" fill="%s"/>' % fill + tick % mark)
uncheck_states = {"normal": "#8a8a8a", "over": "#c8c8c8", "disable": "#444444"}
for state, stroke in uncheck_states.items():
    write("txt-unchekedbox-%s.svg" % state,
          '<rect x="5" y="5" width="50" height="50" rx="7" fill="#1e1e1f" stroke="%s" stroke-width="5"/>' % stroke)

# Radio buttons: 72 x 72.
write("radio-button-checked.svg", '<circle cx="36" cy="36" r="32" fill="#414ce8"/><circle cx="36" cy="36" r="13" fill="#ffffff"/>', "0 0 72 72")
write("radio-button-checked-disable.svg", '<circle cx="36" cy="36" r="32" fill="#3a3a3a"/><circle cx="36" cy="36" r="13" fill="#777777"/>', "0 0 72 72")
write("radio-button-unchecked.svg", '<circle cx="36" cy="36" r="30" fill="#1e1e1f" stroke="#8a8a8a" stroke-width="5"/>', "0 0 72 72")
write("radio-button-unchecked-disable.svg", '<circle cx="36" cy="36" r="30" fill="#1e1e1f" stroke="#444444" stroke-width="5"/>', "0 0 72 72")

# Switches: 112 x 68.
def switch(on, track, knob):
    cx = 78 if on else 34
    return ('<rect x="2" y="2" width="108" height="64" rx="32" fill="%s"/>' % track +
            '<circle cx="%d" cy="34" r="26" fill="%s"/>' % (cx, knob))
for name, args in {"slider-on": (True, "#414ce8", "#ffffff"), "slider-on-over": (True, "#5c66ff", "#ffffff"),
                   "slider-on-click": (True, "#2f38b8", "#dddddd"), "slider-on-disable": (True, "#2b2f66", "#888888"),
                   "slider-off-default": (False, "#4a4a4a", "#ffffff"), "slider-off-over": (False, "#5a5a5a", "#ffffff"),
                   "slider-off-click": (False, "#3a3a3a", "#dddddd"), "slider-off-disable": (False, "#333333", "#666666")}.items():
    write("checkbox/%s.svg" % name, switch(*args), "0 0 112 68")

# Title-bar buttons: 22 x 22.
shade = {"normal": "#bababa", "over": "#ffffff", "click": "#8a8a8a", "disable": "#555555"}
glyphs = {
    "min": '<path d="M6 11 H16" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>',
    "max": '<rect x="6" y="6" width="10" height="10" fill="none" stroke="%s" stroke-width="1.6"/>',
    "maxres": '<g fill="none" stroke="%s" stroke-width="1.4"><rect x="5" y="8" width="9" height="9"/><path d="M8 8 V5 H17 V14 H14"/></g>',
    "close": '<path d="M6 6 L16 16 M16 6 L6 16" stroke="%s" stroke-width="1.6" stroke-linecap="round"/>',
}
for glyph, body in glyphs.items():
    for state, colour in shade.items():
        write("btn-%s-%s.svg" % (glyph, state), body % colour, "0 0 22 22")

# Help pictures: 18 x 18.
def help_icon(colour):
    return ('<circle cx="9" cy="9" r="7.5" fill="none" stroke="%s" stroke-width="1.3"/>' % colour +
            '<path d="M6.8 7 a2.2 2.2 0 1 1 3.2 2 c-0.8 0.4 -1 0.9 -1 1.7" fill="none" stroke="%s" stroke-width="1.3" stroke-linecap="round"/>' % colour +
            '<circle cx="9" cy="13.2" r="0.9" fill="%s"/>' % colour)
write("ic-scene-help-normal.svg", help_icon("#8a8a8a"), "0 0 18 18")
write("ic-scene-help-over.svg", help_icon("#ffffff"), "0 0 18 18")
write("ic-help-off-normal.svg", help_icon("#8a8a8a"), "0 0 18 18")
write("ic-help-off-over.svg", help_icon("#ffffff"), "0 0 18 18")

# The contact-us arrow: 11 x 11.
arrow = '<path d="M3 1.5 L8 5.5 L3 9.5" fill="none" stroke="%s" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>'
write("error-message/ic-alert-arrow-over.svg", arrow % "#effc35", "0 0 11 11")
write("error-message/ic-alert-arrow-normal.svg", arrow % "#ffffff", "0 0 11 11")

sys.exit(0)
