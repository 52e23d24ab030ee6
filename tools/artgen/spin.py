"""The daily spin wheel: the turning wheel with its eight sectors, the fixed
rim with lights, the pointer, the centre button and the stand.

The amounts are drawn in the wheel picture itself (stroked digits), so they
turn with it; spin/sectors.json gives the scene the sector names to use."""

import math

from glyphs import draw_number
from palette import INK
from svgkit import Svg, arc_sector_path, darken, lighten, num, rounded_poly_path, star_points

# Sector k is centred k * 45 degrees clockwise from twelve o'clock while the
# wheel is unturned. Names follow the wheel's rule: a decimal amount of coins,
# or a text starting with "BETTER LUCK", which pays nothing.
SECTORS = ["100", "500", "50", "BETTER LUCK", "250", "1000", "150", "BETTER LUCK"]
SECTOR_COLOURS = ["#e8333a", "#ffb000", "#1f86e8", "#7b4de0", "#22b04e", "#ff6f3c", "#12b5b0", "#e0428f"]

C = 400          # wheel centre in its 800 x 800 picture
R = 372          # sector radius


def _coin(svg, cx, cy, r):
    svg.circle(cx, cy + r * 0.12, r, fill="#c78a00", stroke=INK, stroke_width=3)
    svg.circle(cx, cy, r, fill="#ffc933", stroke=INK, stroke_width=3)
    svg.polygon(star_points(cx, cy, r * 0.5, r * 0.22), fill="#fff3b0", stroke="#c78a00", stroke_width=1.5)


def _clover(svg, cx, cy, r):
    for k in range(4):
        a = math.radians(k * 90 + 45)
        x, y = cx + r * 0.5 * math.cos(a), cy + r * 0.5 * math.sin(a)
        svg.circle(x, y, r * 0.52, fill="#5fd16a", stroke=INK, stroke_width=3)
    svg.path(f"M{num(cx)} {num(cy)} Q{num(cx + r * 0.3)} {num(cy + r * 1.1)} {num(cx + r * 0.8)} {num(cy + r * 1.3)}",
             fill="none", stroke=INK, stroke_width=5, stroke_linecap="round")
    svg.circle(cx, cy, r * 0.22, fill="#bff0c0")


def wheel():
    svg = Svg(800, 800, 800, 800)
    svg.circle(C, C, R + 18, fill="#ffcc33", stroke=INK, stroke_width=6)
    for k, name in enumerate(SECTORS):
        col = SECTOR_COLOURS[k]
        a0, a1 = k * 45 - 22.5, k * 45 + 22.5
        paint = svg.radial([(0, lighten(col, 0.35)), (0.8, col), (1, darken(col, 0.12))], C, C, R, user=True)
        svg.path(arc_sector_path(C, C, R, 0, a0, a1), fill=paint, stroke=INK, stroke_width=4, stroke_linejoin="round")
        svg.group(transform=f"rotate({num(k * 45)} {C} {C})")
        # a light band along the rim of each sector
        svg.path(arc_sector_path(C, C, R - 6, R - 26, -20, 20), fill="#ffffff", opacity=0.18)
        if name.isdigit():
            draw_number(svg, name, C, C - 270, 52, "#ffffff", weight=0.2, outline=INK, outline_extra=0.14)
            _coin(svg, C, C - 180, 28)
        else:
            _clover(svg, C, C - 250, 40)
        svg.end()
    # pegs on the sector borders; the pointer ticks over them
    for k in range(8):
        a = math.radians(k * 45 - 22.5 - 90)
        x, y = C + (R + 4) * math.cos(a), C + (R + 4) * math.sin(a)
        svg.circle(x, y, 11, fill="#ffffff", stroke=INK, stroke_width=4)
    svg.circle(C, C, 70, fill="#ffffff", opacity=0.25)
    return svg


def rim():
    """The fixed ring round the wheel, with bulbs."""
    svg = Svg(860, 860, 860, 860)
    c = 430
    ring = svg.linear([(0, "#9b6bff"), (1, "#4d2aa3")], 0, 0, 0, 1)
    d = (f"M{c - 428} {c} A428 428 0 1 0 {c + 428} {c} A428 428 0 1 0 {c - 428} {c} Z "
         f"M{c - 392} {c} A392 392 0 1 1 {c + 392} {c} A392 392 0 1 1 {c - 392} {c} Z")
    svg.path(d, fill=ring, stroke=INK, stroke_width=6, fill_rule="evenodd")
    for k in range(24):
        a = math.radians(k * 15)
        x, y = c + 410 * math.cos(a), c + 410 * math.sin(a)
        lit = k % 2 == 0
        svg.circle(x, y, 10, fill="#fff3a0" if lit else "#ffb000", stroke=INK, stroke_width=3)
        if lit:
            svg.circle(x - 3, y - 3, 3.5, fill="#ffffff")
    return svg


def pointer():
    """Points down at the top of the wheel; its tip is at (60, 150)."""
    svg = Svg(120, 160, 120, 160)
    d = rounded_poly_path([(12, 22), (108, 22), (60, 152)], 10)
    svg.path(d, fill="#000000", opacity=0.2, transform="translate(3 5)")
    paint = svg.linear([(0, "#ff8f8f"), (0.5, "#e8333a"), (1, "#971a20")], 0, 0, 1, 1)
    svg.path(d, fill=paint, stroke=INK, stroke_width=6, stroke_linejoin="round")
    svg.circle(60, 52, 15, fill="#ffcc33", stroke=INK, stroke_width=4)
    svg.path("M28 34 L84 34", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=0.6)
    return svg


def centre_button():
    """The spin button in the middle of the wheel; "SPIN" is written by the game."""
    svg = Svg(240, 240, 240, 240)
    svg.circle(122, 128, 108, fill="#000000", opacity=0.25)
    svg.polygon(star_points(120, 120, 114, 96, n=12), fill="#ffcc33", stroke=INK, stroke_width=6,
                stroke_linejoin="round")
    face = svg.linear([(0, "#ff8f8f"), (0.55, "#e8333a"), (1, "#a01c22")], 0, 0, 0, 1)
    svg.circle(120, 120, 84, fill=face, stroke=INK, stroke_width=6)
    svg.ellipse(120, 78, 54, 20, fill="#ffffff", opacity=0.35)
    return svg


def stand():
    svg = Svg(500, 300, 500, 300)
    svg.polygon([(200, 20), (300, 20), (380, 240), (120, 240)], fill="#4d2aa3", stroke=INK, stroke_width=6,
                stroke_linejoin="round")
    svg.rect(60, 230, 380, 56, r=28, fill="#7b4de0", stroke=INK, stroke_width=6)
    svg.rect(90, 240, 320, 14, r=7, fill="#ffffff", opacity=0.3)
    return svg


def sectors_json():
    return {
        "note": "sector k is centred k*45 degrees clockwise from twelve o'clock on the unturned wheel "
                "(picture spin/wheel, centre 400,400, sector radius 372 of 800); the pointer stands at the top. "
                "Name each sector's scene object by its name; a name starting with BETTER LUCK pays nothing.",
        "sectors": [{"index": k, "name": name, "centreDeg": k * 45, "fromDeg": k * 45 - 22.5, "toDeg": k * 45 + 22.5}
                    for k, name in enumerate(SECTORS)],
    }


def all_pictures():
    return {"spin/wheel": wheel(), "spin/rim": rim(), "spin/pointer": pointer(), "spin/button": centre_button(),
            "spin/stand": stand()}
