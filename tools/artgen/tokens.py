"""Token skins (drawn upright, with a transparent margin), the yard turn
highlights and the trail marks."""

import math

from palette import INK, PLAYER
from svgkit import Svg, darken, lighten, num, star_points

TOKEN_PX = 96          # about 1.2 board cells on a 1080-px-wide screen
COLOURS = ("blue", "yellow", "green", "red")
SKINS = ("pin", "pawn", "puck")   # shop TOKEN 1, 2, 3


def _shadow(svg, cx=50, cy=89, rx=22, ry=6):
    svg.ellipse(cx, cy, rx + 4, ry + 1.5, fill="#000000", opacity=0.1)
    svg.ellipse(cx, cy, rx, ry, fill="#000000", opacity=0.22)


def pin(colour):
    """The classic map-pin token: a round head tapering to a point."""
    c = PLAYER[colour]
    svg = Svg(100, 100, TOKEN_PX, TOKEN_PX)
    _shadow(svg, rx=14, ry=4.5)
    body = svg.linear([(0, c["light"]), (0.4, c["base"]), (1, darken(c["base"], 0.25))], 0.1, 0, 0.9, 1)
    d = ("M50 88 C45 76 24 60 24 38 A26 26 0 0 1 76 38 C76 60 55 76 50 88 Z")
    svg.path(d, fill=body, stroke=INK, stroke_width=4.5, stroke_linejoin="round")
    # white inner disc with a coloured centre
    svg.circle(50, 38, 14.5, fill="#ffffff", stroke=darken(c["base"], 0.2), stroke_width=2)
    dot = svg.radial([(0, c["light"]), (1, c["base"])], 0.4, 0.35, 0.7)
    svg.circle(50, 38, 7.5, fill=dot)
    svg.path("M31 30 A20 20 0 0 1 45 16", fill="none", stroke="#ffffff", stroke_width=4.5,
             stroke_linecap="round", opacity=0.75)
    return svg


def pawn(colour):
    """A board-game pawn: ball head, collar, flared base."""
    c = PLAYER[colour]
    svg = Svg(100, 100, TOKEN_PX, TOKEN_PX)
    _shadow(svg, rx=24, ry=6)
    body = svg.linear([(0, c["light"]), (0.45, c["base"]), (1, darken(c["base"], 0.3))], 0, 0, 1, 0.3)
    d = ("M50 40 C58 40 60 47 59 52 C58 60 63 70 71 76 C76 80 75 86 68 87 "
         "L32 87 C25 86 24 80 29 76 C37 70 42 60 41 52 C40 47 42 40 50 40 Z")
    svg.path(d, fill=body, stroke=INK, stroke_width=4, stroke_linejoin="round")
    svg.ellipse(50, 43, 15, 5, fill=c["base"], stroke=INK, stroke_width=3.5)
    head = svg.radial([(0, lighten(c["light"], 0.3)), (0.55, c["base"]), (1, darken(c["base"], 0.3))], 0.38, 0.32, 0.7)
    svg.circle(50, 26, 15.5, fill=head, stroke=INK, stroke_width=4)
    svg.ellipse(44, 20, 4.5, 3, fill="#ffffff", opacity=0.8)
    svg.path("M36 80 Q40 60 45 52", fill="none", stroke="#ffffff", stroke_width=3.5,
             stroke_linecap="round", opacity=0.45)
    svg.path("M30 85 L70 85", stroke=darken(c["dark"], 0.2), stroke_width=2, opacity=0.5)
    return svg


def puck(colour):
    """A thick checker seen from a low angle, with a star on its face."""
    c = PLAYER[colour]
    svg = Svg(100, 100, TOKEN_PX, TOKEN_PX)
    _shadow(svg, rx=34, ry=7, cy=86)
    side = svg.linear([(0, c["dark"]), (0.5, c["base"]), (1, c["dark"])], 0, 0, 1, 0)
    svg.path("M12 50 L12 64 A38 20 0 0 0 88 64 L88 50 Z", fill=side, stroke=INK, stroke_width=4,
             stroke_linejoin="round")
    for x in (24, 37, 50, 63, 76):   # grip ridges on the rim
        svg.line(x, 62 + (3 if x in (37, 63) else 5 if x == 50 else 0), x, 73 - abs(50 - x) * 0.12,
                 stroke="#ffffff", stroke_width=2.5, opacity=0.3, stroke_linecap="round")
    top = svg.linear([(0, c["light"]), (1, c["base"])], 0, 0, 0.3, 1)
    svg.ellipse(50, 50, 38, 20, fill=top, stroke=INK, stroke_width=4)
    svg.ellipse(50, 50, 28, 14, fill="none", stroke="#ffffff", stroke_width=2.5, opacity=0.8)
    pts = [(x, 50 + (y - 50) * 0.52) for x, y in star_points(50, 50, 17, 7.5)]
    svg.polygon(pts, fill="#ffffff", stroke=darken(c["base"], 0.25), stroke_width=1.5, stroke_linejoin="round")
    svg.path("M20 44 A32 15 0 0 1 46 33", fill="none", stroke="#ffffff", stroke_width=3.5,
             stroke_linecap="round", opacity=0.7)
    return svg


def yard_highlight(colour):
    """Glowing ring laid over a yard (6 x 6 cells, plus a 20-unit margin each
    side) while it is that colour's turn."""
    c = PLAYER[colour]
    svg = Svg(280, 280, 520, 520)
    for width, op in ((38, 0.12), (28, 0.18), (19, 0.28), (12, 0.45)):
        svg.rect(20, 20, 240, 240, r=24, fill="none", stroke=c["light"], stroke_width=width, opacity=op)
    svg.rect(20, 20, 240, 240, r=24, fill="none", stroke="#ffffff", stroke_width=8)
    svg.rect(20, 20, 240, 240, r=24, fill="none", stroke=lighten(c["light"], 0.4), stroke_width=3)
    # sparkles on the corners so the ring reads even on its own colour
    for x, y in ((20, 20), (260, 20), (20, 260), (260, 260)):
        pts = []
        for i in range(8):
            rr = 17 if i % 2 == 0 else 4.5
            a = math.radians(i * 45 - 90)
            pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
        svg.polygon(pts, fill="#ffffff")
        svg.circle(x, y, 4, fill=c["light"])
    return svg


def trail(colour):
    """A soft dot left on each square a token walks over."""
    c = PLAYER[colour]
    svg = Svg(40, 40, 48, 48)
    glow = svg.radial([(0, c["light"], 0.95), (0.55, c["base"], 0.6), (1, c["base"], 0)])
    svg.circle(20, 20, 19, fill=glow)
    svg.circle(20, 20, 5, fill="#ffffff", opacity=0.85)
    return svg


def all_pictures():
    out = {}
    draw = {"pin": pin, "pawn": pawn, "puck": puck}
    for skin in SKINS:
        for colour in COLOURS:
            out[f"tokens/{skin}/{colour}"] = draw[skin](colour)
    for colour in COLOURS:
        out[f"highlights/{colour}"] = yard_highlight(colour)
        out[f"trails/{colour}"] = trail(colour)
    return out
