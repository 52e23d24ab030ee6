"""Place badges, celebration sprites, small match effects and the board notice box."""

import math

from glyphs import draw_number
from palette import INK
from svgkit import Svg, darken, lighten, num, star_points

MEDALS = {
    1: {"base": "#ffc933", "light": "#fff1a8", "dark": "#b77a00", "ribbon": "#e8333a"},
    2: {"base": "#c9d2e0", "light": "#ffffff", "dark": "#7d8aa3", "ribbon": "#1f86e8"},
    3: {"base": "#e08a4a", "light": "#ffc79a", "dark": "#8f4a18", "ribbon": "#22b04e"},
    4: {"base": "#8f9bb5", "light": "#d6dced", "dark": "#4f5a75", "ribbon": "#7b4de0"},
}


def badge(place):
    """A medal on two ribbon tails, the place number in the middle."""
    m = MEDALS[place]
    svg = Svg(120, 140, 150, 175)
    rib = m["ribbon"]
    for side in (-1, 1):
        x = 60 + side * 16
        tail = [(x - 13, 70), (x + 13, 70), (x + 13 + side * 8, 134), (x + side * 4, 122), (x - 13 + side * 8, 134)]
        svg.polygon(tail, fill=darken(rib, 0.1) if side < 0 else rib, stroke=INK, stroke_width=3.5,
                    stroke_linejoin="round")
    svg.circle(61, 63, 46, fill="#000000", opacity=0.2)
    # a scalloped rim (a many-pointed star with a shallow cut), then the face
    rim = svg.linear([(0, m["light"]), (0.5, m["base"]), (1, m["dark"])], 0, 0, 1, 1)
    svg.polygon(star_points(60, 58, 47, 41, n=16), fill=rim, stroke=INK, stroke_width=3.5, stroke_linejoin="round")
    face = svg.linear([(0, m["base"]), (1, lighten(m["base"], 0.35))], 0, 0, 0, 1)
    svg.circle(60, 58, 33, fill=face, stroke=m["dark"], stroke_width=3)
    svg.path("M36 46 A28 28 0 0 1 62 30", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round",
             opacity=0.7)
    draw_number(svg, str(place), 60, 59, 34, "#ffffff", weight=0.19, outline=INK, outline_extra=0.14)
    return svg


CONFETTI_COLOURS = ["#e8333a", "#1f86e8", "#ffc21a", "#22b04e", "#ff6fb5", "#7b4de0"]


def confetti(i):
    """One confetti piece (the effect spins and tints copies of them)."""
    col = CONFETTI_COLOURS[i - 1]
    svg = Svg(40, 40, 48, 48)
    if i == 1:     # strip
        svg.rect(14, 4, 12, 32, r=3, fill=col, transform="rotate(25 20 20)")
        svg.rect(14, 4, 5, 32, r=2.5, fill="#ffffff", opacity=0.35, transform="rotate(25 20 20)")
    elif i == 2:   # curl
        svg.path("M6 28 C10 8 18 8 20 20 C22 32 30 32 34 12", fill="none", stroke=col, stroke_width=6,
                 stroke_linecap="round")
    elif i == 3:   # dot
        svg.circle(20, 20, 11, fill=col)
        svg.circle(16, 16, 4, fill="#ffffff", opacity=0.5)
    elif i == 4:   # triangle
        svg.polygon([(20, 5), (35, 33), (5, 33)], fill=col, stroke=darken(col, 0.2), stroke_width=2,
                    stroke_linejoin="round")
    elif i == 5:   # star
        svg.polygon(star_points(20, 21, 17, 7.5), fill=col, stroke=darken(col, 0.2), stroke_width=2,
                    stroke_linejoin="round")
    else:          # square, turned
        svg.rect(9, 9, 22, 22, r=3, fill=col, transform="rotate(-20 20 20)")
    return svg


def spark():
    """A four-pointed twinkle."""
    svg = Svg(60, 60, 72, 72)
    glow = svg.radial([(0, "#fff6b0", 0.8), (1, "#ffd84a", 0)])
    svg.circle(30, 30, 28, fill=glow)
    pts = []
    for k in range(8):
        r = 27 if k % 2 == 0 else 5.5
        a = math.radians(k * 45 - 90)
        pts.append((30 + r * math.cos(a), 30 + r * math.sin(a)))
    svg.polygon(pts, fill="#ffffff", stroke="#ffd84a", stroke_width=1.5, stroke_linejoin="round")
    return svg


def gold_star():
    svg = Svg(80, 80, 96, 96)
    svg.polygon(star_points(41, 44, 36, 16), fill="#000000", opacity=0.18)
    paint = svg.linear([(0, "#fff1a8"), (0.5, "#ffc933"), (1, "#e09400")], 0, 0, 0, 1)
    svg.polygon(star_points(40, 41, 36, 16), fill=paint, stroke=INK, stroke_width=3.5, stroke_linejoin="round")
    svg.polygon(star_points(36, 34, 12, 5), fill="#ffffff", opacity=0.45)
    return svg


def burst():
    """Soft sun rays behind a winner; turned slowly by the scene."""
    svg = Svg(400, 400, 600, 600)
    glow = svg.radial([(0, "#fff6c8", 0.9), (0.45, "#ffd84a", 0.35), (1, "#ffd84a", 0)])
    svg.circle(200, 200, 198, fill=glow)
    for k in range(16):
        a0 = math.radians(k * 22.5 - 4)
        a1 = math.radians(k * 22.5 + 4)
        pts = [(200 + 30 * math.cos(a0), 200 + 30 * math.sin(a0)), (200 + 195 * math.cos(a0), 200 + 195 * math.sin(a0)),
               (200 + 195 * math.cos(a1), 200 + 195 * math.sin(a1)), (200 + 30 * math.cos(a1), 200 + 30 * math.sin(a1))]
        svg.polygon(pts, fill="#ffffff", opacity=0.22)
    return svg


def puff():
    """A cartoon dust cloud for a capture."""
    svg = Svg(120, 100, 144, 120)
    for (x, y, r, op) in ((30, 60, 24, 1), (58, 44, 30, 1), (88, 58, 24, 1), (60, 70, 26, 1)):
        svg.circle(x, y + 3, r, fill="#000000", opacity=0.12)
    for (x, y, r) in ((30, 60, 24), (58, 44, 30), (88, 58, 24), (60, 70, 26)):
        svg.circle(x, y, r, fill="#f3f5fa", stroke=INK, stroke_width=3.5)
    for (x, y, r) in ((30, 60, 20.5), (58, 44, 26.5), (88, 58, 20.5), (60, 70, 22.5)):
        svg.circle(x, y, r, fill="#f3f5fa")
    svg.path("M40 36 A22 22 0 0 1 62 22", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round")
    for (x, y) in ((10, 24), (108, 28), (100, 90)):
        svg.polygon(star_points(x, y, 8, 3.2), fill="#ffc933", stroke=INK, stroke_width=1.5)
    return svg


def cancel():
    """A struck-through six: the third six in a row does not count."""
    svg = Svg(100, 100, 120, 120)
    svg.circle(51, 53, 44, fill="#000000", opacity=0.2)
    svg.circle(50, 50, 44, fill="#ffffff", stroke=INK, stroke_width=4)
    draw_number(svg, "6", 50, 51, 42, "#1d2b53", weight=0.16)
    svg.circle(50, 50, 36, fill="none", stroke="#e8333a", stroke_width=9)
    svg.line(25, 75, 75, 25, stroke="#e8333a", stroke_width=9, stroke_linecap="round")
    return svg


def notice_box():
    """The board notice ("CUT!", "HOME!"): a bright banner, text by the game."""
    svg = Svg(500, 150, 500, 150)
    svg.rect(14, 22, 472, 118, r=38, fill="#000000", opacity=0.22)
    edge = svg.linear([(0, "#ffe37a"), (1, "#e09400")], 0, 0, 0, 1)
    svg.rect(10, 12, 480, 120, r=40, fill=edge, stroke=INK, stroke_width=5)
    body = svg.linear([(0, "#9b6bff"), (0.55, "#7b4de0"), (1, "#5632b8")], 0, 0, 0, 1)
    svg.rect(22, 23, 456, 98, r=31, fill=body)
    svg.path("M50 36 L450 36", stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=0.3)
    for (x, y, r) in ((34, 72, 10), (466, 72, 10)):
        svg.polygon(star_points(x, y, r, r * 0.42), fill="#ffe37a", stroke=INK, stroke_width=1.5)
    return svg


def all_pictures():
    out = {f"badges/{p}": badge(p) for p in MEDALS}
    for i in range(1, 7):
        out[f"effects/confetti{i}"] = confetti(i)
    out["effects/spark"] = spark()
    out["effects/star"] = gold_star()
    out["effects/burst"] = burst()
    out["effects/puff"] = puff()
    out["effects/cancel"] = cancel()
    out["ui/notice"] = notice_box()
    return out
