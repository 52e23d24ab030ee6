"""The UI kit: panels, buttons, switches, fields, sliders, coins, locks, icons
and backgrounds. Sizes are reference pixels of a 1080 x 1920 portrait canvas;
every label is drawn by the game, so buttons and plates leave room for it."""

import math

import palette as P
from palette import INK
from svgkit import Svg, darken, lighten, mix, num, star_points


# ---------------------------------------------------------------- building blocks

def _pill(svg, x, y, w, h, base, light, dark, edge=INK, depth=10, stroke=5):
    """A glossy candy button: drop shadow, darker lip, face, gloss."""
    r = h / 2
    svg.rect(x + 2, y + depth + 6, w, h, r=r, fill="#000000", opacity=0.18)
    svg.rect(x, y + depth, w, h, r=r, fill=dark, stroke=edge, stroke_width=stroke)
    face = svg.linear([(0, light), (0.5, base), (1, darken(base, 0.08))], 0, 0, 0, 1)
    svg.rect(x, y, w, h, r=r, fill=face, stroke=edge, stroke_width=stroke)
    svg.rect(x + r * 0.55, y + h * 0.12, w - r * 1.1, h * 0.3, r=h * 0.15, fill="#ffffff", opacity=0.35)


def _round(svg, cx, cy, r, base, light, dark, depth=8):
    svg.circle(cx + 1, cy + depth + 5, r, fill="#000000", opacity=0.18)
    svg.circle(cx, cy + depth, r, fill=dark, stroke=INK, stroke_width=5)
    face = svg.linear([(0, light), (0.55, base), (1, darken(base, 0.08))], 0, 0, 0, 1)
    svg.circle(cx, cy, r, fill=face, stroke=INK, stroke_width=5)
    svg.ellipse(cx - r * 0.15, cy - r * 0.55, r * 0.55, r * 0.2, fill="#ffffff", opacity=0.4)


def _outlined(svg, d, fill="#ffffff", width=7, **kw):
    """A glyph with a dark outline: reads on every button colour."""
    svg.path(d, fill=fill, stroke=INK, stroke_width=width, stroke_linejoin="round", stroke_linecap="round", **kw)


def _stroke_glyph(svg, d, width=12, colour="#ffffff"):
    svg.path(d, fill="none", stroke=INK, stroke_width=width + 7, stroke_linecap="round", stroke_linejoin="round")
    svg.path(d, fill="none", stroke=colour, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")


# ---------------------------------------------------------------- panels

def panel(w=900, h=1200):
    svg = Svg(w, h)
    svg.rect(14, 30, w - 28, h - 38, r=56, fill="#000000", opacity=0.25)
    edge = svg.linear([(0, "#ffd27a"), (1, "#d07d1a")], 0, 0, 0, 1)
    svg.rect(8, 8, w - 16, h - 24, r=56, fill=edge, stroke=INK, stroke_width=6)
    body = svg.linear([(0, "#fffaf0"), (1, P.UI_PANEL)], 0, 0, 0, 1)
    svg.rect(30, 30, w - 60, h - 68, r=40, fill=body)
    svg.rect(30, 30, w - 60, h - 68, r=40, fill="none", stroke="#c4801f", stroke_width=3, opacity=0.6)
    svg.path(f"M80 19 L{w - 80} 19", stroke="#ffffff", stroke_width=6, stroke_linecap="round", opacity=0.5)
    return svg


def panel_header():
    """A ribbon for a panel's title (text by the game)."""
    svg = Svg(760, 170)
    # folded ends behind the band
    for side in (-1, 1):
        x = 380 + side * 330
        pts = [(x - side * 60, 50), (x + side * 40, 50), (x + side * 10, 92), (x + side * 40, 134), (x - side * 60, 134)]
        svg.polygon(pts, fill=P.UI_HEADER_DARK, stroke=INK, stroke_width=5, stroke_linejoin="round")
    svg.rect(72, 26, 616, 112, r=26, fill="#000000", opacity=0.2)
    band = svg.linear([(0, "#a27bff"), (0.5, P.UI_HEADER), (1, "#5f35c9")], 0, 0, 0, 1)
    svg.rect(70, 16, 620, 112, r=26, fill=band, stroke=INK, stroke_width=5)
    svg.rect(100, 28, 560, 22, r=11, fill="#ffffff", opacity=0.3)
    return svg


def toast():
    svg = Svg(900, 130)
    svg.rect(10, 16, 880, 106, r=53, fill="#000000", opacity=0.2)
    svg.rect(6, 8, 888, 106, r=53, fill="#23263a", opacity=0.92)
    svg.rect(6, 8, 888, 106, r=53, fill="none", stroke="#ffffff", stroke_width=3, opacity=0.25)
    return svg


# ---------------------------------------------------------------- buttons and controls

BUTTONS = {
    "primary": (P.UI_PRIMARY, "#8ff0a4", P.UI_PRIMARY_DARK),
    "secondary": (P.UI_SECONDARY, "#a9cbff", P.UI_SECONDARY_DARK),
    "danger": ("#e8333a", "#ff9c9c", "#971a20"),
    "gold": ("#ffc21a", "#fff0a6", "#c78a00"),
}


def button(kind):
    base, light, dark = BUTTONS[kind]
    svg = Svg(460, 160)
    _pill(svg, 10, 8, 440, 130, base, light, dark)
    return svg


def button_round(kind="gold"):
    base, light, dark = BUTTONS[kind]
    svg = Svg(150, 160)
    _round(svg, 75, 72, 64, base, light, dark)
    return svg


def switch(on):
    svg = Svg(200, 110)
    track = ("#2fb84f", "#1b7d33") if on else ("#b3bacb", "#7c8499")
    svg.rect(8, 18, 184, 84, r=42, fill="#000000", opacity=0.15)
    svg.rect(6, 10, 188, 86, r=43, fill=track[0], stroke=INK, stroke_width=5)
    svg.rect(18, 16, 164, 12, r=6, fill="#000000", opacity=0.12)
    kx = 151 if on else 49
    svg.circle(kx + 1, 58, 36, fill="#000000", opacity=0.2)
    knob = svg.linear([(0, "#ffffff"), (1, "#dfe4ee")], 0, 0, 0, 1)
    svg.circle(kx, 53, 35, fill=knob, stroke=INK, stroke_width=5)
    svg.ellipse(kx - 8, 38, 14, 6, fill="#ffffff", opacity=0.9)
    # the mark sits on the free side of the track
    if on:
        svg.path("M32 53 L45 66 L68 40", fill="none", stroke="#ffffff", stroke_width=9, stroke_linecap="round",
                 stroke_linejoin="round")
    else:
        svg.path("M136 40 L162 66 M162 40 L136 66", fill="none", stroke="#ffffff", stroke_width=9,
                 stroke_linecap="round")
    return svg


def tick():
    svg = Svg(100, 100, 110, 110)
    svg.circle(51, 54, 44, fill="#000000", opacity=0.2)
    face = svg.linear([(0, "#8ff0a4"), (0.5, P.UI_PRIMARY), (1, P.UI_PRIMARY_DARK)], 0, 0, 0, 1)
    svg.circle(50, 50, 44, fill=face, stroke=INK, stroke_width=5)
    _stroke_glyph(svg, "M28 52 L43 67 L72 36", width=11)
    return svg


def coin(px=100):
    svg = Svg(100, 100, px, px)
    svg.circle(51, 54, 44, fill="#000000", opacity=0.2)
    svg.circle(50, 52, 44, fill="#c78a00", stroke=INK, stroke_width=4.5)
    rim = svg.linear([(0, "#fff3b0"), (0.5, "#ffc933"), (1, "#e39a00")], 0, 0, 1, 1)
    svg.circle(50, 48, 44, fill=rim, stroke=INK, stroke_width=4.5)
    inner = svg.linear([(0, "#ffd95a"), (1, "#f0a800")], 0, 0, 0, 1)
    svg.circle(50, 48, 32, fill=inner, stroke="#c78a00", stroke_width=3)
    svg.polygon(star_points(50, 50, 20, 9), fill="#c78a00", opacity=0.55)
    svg.polygon(star_points(50, 48, 20, 9), fill="#fff3b0", stroke="#c78a00", stroke_width=2, stroke_linejoin="round")
    svg.path("M22 34 A32 32 0 0 1 44 17", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round",
             opacity=0.8)
    return svg


def coin_stack():
    svg = Svg(180, 150)
    svg.ellipse(90, 136, 78, 12, fill="#000000", opacity=0.2)
    for (x, base_y, n) in ((52, 130, 4), (124, 130, 3), (88, 138, 2)):
        for k in range(n):
            y = base_y - k * 14
            svg.ellipse(x, y, 34, 12, fill="#c78a00", stroke=INK, stroke_width=3.5)
            svg.ellipse(x, y - 5, 34, 12, fill="#ffc933", stroke=INK, stroke_width=3.5)
        top = base_y - (n - 1) * 14 - 5
        svg.ellipse(x, top, 24, 7.5, fill="none", stroke="#c78a00", stroke_width=2.5)
        svg.path(f"M{x - 20} {top - 4} Q{x - 8} {top - 10} {x + 6} {top - 9}", fill="none", stroke="#ffffff",
                 stroke_width=3, stroke_linecap="round", opacity=0.8)
    return svg


def lock():
    """A padlock above a price plate; the game writes the price on the
    plate's blank right part (x 70..200 of 220, y 150..200)."""
    svg = Svg(220, 220)
    # shackle
    svg.path("M72 92 L72 62 A38 38 0 0 1 148 62 L148 92", fill="none", stroke=INK, stroke_width=24,
             stroke_linecap="round")
    svg.path("M72 92 L72 62 A38 38 0 0 1 148 62 L148 92", fill="none", stroke="#c9d2e0", stroke_width=13,
             stroke_linecap="round")
    svg.path("M80 70 A30 30 0 0 1 100 36", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round",
             opacity=0.8)
    # body
    svg.rect(46, 84, 128, 82, r=20, fill="#000000", opacity=0.2, transform="translate(2 6)")
    body = svg.linear([(0, "#ffe37a"), (0.55, "#ffc21a"), (1, "#d48f00")], 0, 0, 0, 1)
    svg.rect(46, 82, 128, 82, r=20, fill=body, stroke=INK, stroke_width=5)
    svg.path("M103 116 A9 9 0 1 1 117 116 L120 138 L100 138 Z", fill=INK)
    # price plate across the bottom, with a coin at its left end
    svg.rect(12, 156, 200, 58, r=29, fill="#000000", opacity=0.2)
    plate = svg.linear([(0, "#4a4f70"), (1, "#23263a")], 0, 0, 0, 1)
    svg.rect(10, 150, 200, 56, r=28, fill=plate, stroke=INK, stroke_width=4)
    svg.rect(24, 156, 172, 14, r=7, fill="#ffffff", opacity=0.12)
    svg.circle(40, 178, 21, fill="#c78a00", stroke=INK, stroke_width=3)
    svg.circle(40, 176, 21, fill="#ffc933", stroke=INK, stroke_width=3)
    svg.polygon(star_points(40, 176, 10, 4.5), fill="#fff3b0", stroke="#c78a00", stroke_width=1.5)
    return svg


def lock_shade():
    """Dims a locked shop item under its lock."""
    svg = Svg(240, 240)
    svg.rect(0, 0, 240, 240, r=30, fill="#10142a", opacity=0.55)
    return svg


def back_button():
    svg = Svg(150, 160)
    _round(svg, 75, 72, 64, *BUTTONS["secondary"])
    _outlined(svg, "M46 72 L76 44 L76 60 L104 60 L104 84 L76 84 L76 100 Z", width=6)
    return svg


def close_button():
    svg = Svg(150, 160)
    _round(svg, 75, 72, 60, *BUTTONS["danger"])
    _stroke_glyph(svg, "M53 50 L97 94 M97 50 L53 94", width=13)
    return svg


def input_field():
    svg = Svg(820, 140)
    svg.rect(12, 14, 796, 116, r=30, fill="#ffffff", opacity=0.5)
    svg.rect(10, 8, 800, 116, r=30, fill="#ffffff", stroke=INK, stroke_width=5)
    svg.path("M40 24 L780 24", stroke="#23263a", stroke_width=8, stroke_linecap="round", opacity=0.08)
    svg.rect(18, 16, 784, 100, r=24, fill="none", stroke="#c9d2e0", stroke_width=3)
    return svg


def slider_track():
    svg = Svg(640, 50)
    svg.rect(6, 10, 628, 34, r=17, fill="#ffffff", opacity=0.35)
    svg.rect(6, 6, 628, 34, r=17, fill="#3b4060", stroke=INK, stroke_width=4)
    svg.rect(14, 12, 612, 10, r=5, fill="#000000", opacity=0.25)
    return svg


def slider_fill():
    svg = Svg(640, 50)
    fill = svg.linear([(0, "#8ff0a4"), (1, P.UI_PRIMARY)], 0, 0, 0, 1)
    svg.rect(6, 6, 628, 34, r=17, fill=fill, stroke=INK, stroke_width=4)
    svg.rect(20, 11, 600, 8, r=4, fill="#ffffff", opacity=0.45)
    return svg


def slider_handle():
    svg = Svg(100, 100, 96, 96)
    svg.circle(51, 55, 38, fill="#000000", opacity=0.22)
    face = svg.linear([(0, "#ffffff"), (1, "#d6dced")], 0, 0, 0, 1)
    svg.circle(50, 50, 38, fill=face, stroke=INK, stroke_width=5)
    svg.circle(50, 50, 16, fill="#ffc21a", stroke=INK, stroke_width=3.5)
    svg.ellipse(42, 34, 12, 5, fill="#ffffff", opacity=0.9)
    return svg


# ---------------------------------------------------------------- icons (white glyph, dark outline)

def _icon(draw):
    svg = Svg(120, 120)
    draw(svg)
    return svg


def _gear_path(cx, cy, r_out, r_in, teeth, hole):
    pts = []
    for k in range(teeth * 4):
        a = math.radians(k * 360 / (teeth * 4))
        r = r_out if (k % 4) in (1, 2) else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = "M" + " L".join(f"{num(x)} {num(y)}" for x, y in pts) + " Z"
    d += (f" M{num(cx + hole)} {num(cy)} A{hole} {hole} 0 1 0 {num(cx - hole)} {num(cy)}"
          f" A{hole} {hole} 0 1 0 {num(cx + hole)} {num(cy)} Z")
    return d


def icon_sound(svg, on=True):
    _outlined(svg, "M18 46 L38 46 L62 24 L62 96 L38 74 L18 74 Z")
    if on:
        _stroke_glyph(svg, "M76 44 Q86 60 76 76", width=8)
        _stroke_glyph(svg, "M88 32 Q106 60 88 88", width=8)
    else:
        _stroke_glyph(svg, "M76 44 L102 76 M102 44 L76 76", width=9)


def icon_music(svg):
    _outlined(svg, "M44 24 L96 14 L96 78 A13 11 0 1 1 84 68 L84 36 L56 42 L56 86 A13 11 0 1 1 44 76 Z", width=6)


def icon_vibration(svg):
    svg.rect(38, 18, 44, 84, r=10, fill="#ffffff", stroke=INK, stroke_width=7)
    svg.rect(46, 30, 28, 56, r=4, fill="#7cc0ff")
    svg.circle(60, 94, 3.5, fill=INK)
    _stroke_glyph(svg, "M22 40 L14 50 L22 60 L14 70 L22 80", width=5)
    _stroke_glyph(svg, "M98 40 L106 50 L98 60 L106 70 L98 80", width=5)


def icon_share(svg):
    _stroke_glyph(svg, "M36 60 L82 34 M36 60 L82 86", width=7)
    for (x, y) in ((34, 60), (84, 32), (84, 88)):
        svg.circle(x, y, 15, fill="#ffffff", stroke=INK, stroke_width=7)


def icon_rate(svg):
    svg.polygon(star_points(60, 63, 46, 20), fill="#ffc933", stroke=INK, stroke_width=7, stroke_linejoin="round")
    svg.polygon(star_points(55, 55, 14, 6), fill="#ffffff", opacity=0.6)


def icon_chat(svg):
    _outlined(svg, "M30 22 L90 22 Q104 22 104 36 L104 70 Q104 84 90 84 L58 84 L36 102 L40 84 L30 84 "
                   "Q16 84 16 70 L16 36 Q16 22 30 22 Z")
    for x in (40, 60, 80):
        svg.circle(x, 53, 6, fill=INK)


def icon_emoji(svg):
    svg.circle(60, 60, 44, fill="#ffd23f", stroke=INK, stroke_width=7)
    svg.ellipse(45, 50, 6, 8, fill=INK)
    svg.ellipse(75, 50, 6, 8, fill=INK)
    svg.path("M38 68 Q60 92 82 68", fill="none", stroke=INK, stroke_width=7, stroke_linecap="round")


def icon_gift(svg):
    svg.rect(22, 52, 76, 54, r=6, fill="#e8333a", stroke=INK, stroke_width=7)
    svg.rect(16, 36, 88, 22, r=6, fill="#ff6b6b", stroke=INK, stroke_width=7)
    svg.rect(52, 36, 16, 70, fill="#ffc933", stroke=INK, stroke_width=5)
    _outlined(svg, "M60 36 C46 14 28 20 36 34 Z M60 36 C74 14 92 20 84 34 Z", fill="#ffc933", width=6)


def icon_heart(svg):
    _outlined(svg, "M60 100 C30 80 14 62 14 42 C14 26 26 16 40 16 C50 16 56 22 60 30 "
                   "C64 22 70 16 80 16 C94 16 106 26 106 42 C106 62 90 80 60 100 Z", fill="#ff4766")
    svg.ellipse(38, 36, 10, 7, fill="#ffffff", opacity=0.6)


def icon_plus(svg):
    _stroke_glyph(svg, "M60 26 L60 94 M26 60 L94 60", width=16)


def icon_copy(svg):
    svg.rect(40, 16, 60, 70, r=10, fill="#ffffff", stroke=INK, stroke_width=7)
    svg.rect(20, 36, 60, 70, r=10, fill="#ffffff", stroke=INK, stroke_width=7)
    for y in (56, 70, 84):
        svg.line(34, y, 66, y, stroke="#9aa6c0", stroke_width=5, stroke_linecap="round")


def icon_language(svg):
    svg.circle(60, 60, 44, fill="#7cc0ff", stroke=INK, stroke_width=7)
    svg.ellipse(60, 60, 18, 44, fill="none", stroke=INK, stroke_width=5)
    for d in ("M18 46 L102 46", "M18 74 L102 74", "M60 16 L60 104"):
        svg.path(d, fill="none", stroke=INK, stroke_width=5)


def icon_edit(svg):
    _outlined(svg, "M24 96 L30 72 L80 22 L98 40 L48 90 Z", fill="#ffc933")
    svg.path("M30 72 L48 90", stroke=INK, stroke_width=5)
    svg.path("M70 32 L88 50", stroke=INK, stroke_width=5)
    svg.path("M24 96 L27 84 L36 93 Z", fill=INK)


def icon_trophy(svg):
    _outlined(svg, "M34 18 L86 18 L84 52 Q80 74 60 76 Q40 74 36 52 Z", fill="#ffc933")
    _stroke_glyph(svg, "M34 28 Q14 28 18 44 Q22 58 38 58 M86 28 Q106 28 102 44 Q98 58 82 58", width=6,
                  colour="#ffc933")
    _outlined(svg, "M52 76 L68 76 L70 90 L50 90 Z", fill="#ffc933", width=6)
    svg.rect(34, 90, 52, 16, r=5, fill="#c78a00", stroke=INK, stroke_width=6)
    svg.polygon(star_points(60, 42, 13, 6), fill="#fff3b0")


def icon_info(svg):
    svg.circle(60, 60, 44, fill="#3d8bfd", stroke=INK, stroke_width=7)
    svg.circle(60, 36, 8, fill="#ffffff")
    svg.rect(52, 50, 16, 40, r=6, fill="#ffffff")


def icon_exit(svg):
    _outlined(svg, "M20 18 L64 18 L64 102 L20 102 Z", fill="#ffffff")
    svg.circle(52, 62, 4.5, fill=INK)
    _outlined(svg, "M70 48 L88 48 L88 34 L110 60 L88 86 L88 72 L70 72 Z", fill="#ff6b6b", width=6)


def icon_video(svg):
    _outlined(svg, "M16 34 Q16 26 24 26 L78 26 Q86 26 86 34 L86 86 Q86 94 78 94 L24 94 Q16 94 16 86 Z")
    _outlined(svg, "M86 50 L106 36 L106 84 L86 70 Z")
    svg.polygon([(42, 44), (64, 60), (42, 76)], fill="#e8333a")


def icon_play(svg):
    _outlined(svg, "M36 20 Q36 12 44 16 L98 54 Q104 60 98 66 L44 104 Q36 108 36 100 Z", width=7)


def icon_users(svg):
    for (x, y, s, col) in ((78, 40, 0.85, "#7cc0ff"), (46, 46, 1.0, "#ffffff")):
        svg.circle(x, y, 17 * s, fill=col, stroke=INK, stroke_width=6)
        r = 30 * s
        svg.path(f"M{num(x - r)} {num(y + 62 * s)} Q{num(x - r)} {num(y + 24 * s)} {num(x)} {num(y + 24 * s)} "
                 f"Q{num(x + r)} {num(y + 24 * s)} {num(x + r)} {num(y + 62 * s)} Z",
                 fill=col, stroke=INK, stroke_width=6, stroke_linejoin="round")


def icon_robot(svg):
    svg.line(60, 26, 60, 12, stroke=INK, stroke_width=6)
    svg.circle(60, 12, 7, fill="#ff4766", stroke=INK, stroke_width=4)
    svg.rect(22, 26, 76, 64, r=18, fill="#c9d2e0", stroke=INK, stroke_width=7)
    svg.rect(32, 40, 56, 30, r=12, fill="#23263a")
    svg.circle(47, 55, 7, fill="#7cffb0")
    svg.circle(73, 55, 7, fill="#7cffb0")
    svg.rect(44, 76, 32, 6, r=3, fill=INK)
    svg.rect(10, 46, 12, 24, r=5, fill="#9aa6c0", stroke=INK, stroke_width=5)
    svg.rect(98, 46, 12, 24, r=5, fill="#9aa6c0", stroke=INK, stroke_width=5)
    svg.rect(40, 92, 40, 16, r=5, fill="#9aa6c0", stroke=INK, stroke_width=5)


def icon_wheel(svg):
    from svgkit import arc_sector_path
    cols = ["#e8333a", "#ffc21a", "#22b04e", "#1f86e8"] * 2
    for k in range(8):
        svg.path(arc_sector_path(60, 60, 44, 0, k * 45, (k + 1) * 45), fill=cols[k])
    svg.circle(60, 60, 44, fill="none", stroke=INK, stroke_width=7)
    svg.circle(60, 60, 11, fill="#ffffff", stroke=INK, stroke_width=5)
    _outlined(svg, "M50 4 L70 4 L60 22 Z", fill="#ffffff", width=5)


def tab_home(svg):
    _outlined(svg, "M14 58 L60 18 L106 58 L94 58 L94 102 L26 102 L26 58 Z", fill="#ffffff")
    svg.path("M10 60 L60 16 L110 60", fill="none", stroke=INK, stroke_width=14, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path("M10 60 L60 16 L110 60", fill="none", stroke="#e8333a", stroke_width=7, stroke_linecap="round",
             stroke_linejoin="round")
    svg.rect(50, 70, 20, 32, r=4, fill="#ffc21a", stroke=INK, stroke_width=5)


def tab_shop(svg):
    _outlined(svg, "M22 40 L98 40 L92 104 L28 104 Z", fill="#ff8a3d")
    svg.path("M42 52 L42 34 A18 18 0 0 1 78 34 L78 52", fill="none", stroke=INK, stroke_width=7,
             stroke_linecap="round")
    svg.polygon(star_points(60, 74, 16, 7), fill="#fff3b0", stroke=INK, stroke_width=4, stroke_linejoin="round")


def tab_profile(svg):
    svg.circle(60, 38, 22, fill="#ffd7a8", stroke=INK, stroke_width=7)
    svg.path("M18 106 Q18 66 60 66 Q102 66 102 106 Z", fill="#3d8bfd", stroke=INK, stroke_width=7,
             stroke_linejoin="round")
    svg.path("M40 30 Q60 6 82 30 Q70 22 60 24 Q48 22 40 30 Z", fill="#6b3f1d", stroke=INK, stroke_width=4,
             stroke_linejoin="round")


def tab_settings(svg):
    svg.path(_gear_path(60, 60, 48, 36, 8, 14), fill="#c9d2e0", stroke=INK, stroke_width=7,
             stroke_linejoin="round", fill_rule="evenodd")
    svg.circle(60, 60, 24, fill="none", stroke="#9aa6c0", stroke_width=5)


ICONS = {
    "icon_sound": lambda s: icon_sound(s, True), "icon_sound_off": lambda s: icon_sound(s, False),
    "icon_music": icon_music, "icon_vibration": icon_vibration, "icon_share": icon_share,
    "icon_rate": icon_rate, "icon_chat": icon_chat, "icon_emoji": icon_emoji, "icon_gift": icon_gift,
    "icon_heart": icon_heart, "icon_plus": icon_plus, "icon_copy": icon_copy, "icon_language": icon_language,
    "icon_edit": icon_edit, "icon_trophy": icon_trophy, "icon_info": icon_info, "icon_exit": icon_exit,
    "icon_video": icon_video, "icon_play": icon_play, "icon_users": icon_users, "icon_robot": icon_robot,
    "icon_wheel": icon_wheel,
    "tab_home": tab_home, "tab_shop": tab_shop, "tab_profile": tab_profile, "tab_settings": tab_settings,
}


# ---------------------------------------------------------------- backgrounds

def background(kind):
    """Full-screen backdrops: the menu's and the match's."""
    svg = Svg(1080, 1920)
    if kind == "menu":
        top, bottom, dots = "#5b3fd6", "#2a1f7a", "#ffffff"
    else:
        top, bottom, dots = "#1e6fb8", "#0f3566", "#ffffff"
    svg.rect(0, 0, 1080, 1920, fill=svg.linear([(0, top), (1, bottom)], 0, 0, 0, 1))
    # soft rays from the top centre
    for k in range(12):
        a0 = math.radians(-90 + (k - 6) * 15 + 2)
        a1 = a0 + math.radians(7)
        pts = [(540, 420), (540 + 2600 * math.cos(a0), 420 + 2600 * math.sin(a0)),
               (540 + 2600 * math.cos(a1), 420 + 2600 * math.sin(a1))]
        svg.polygon(pts, fill="#ffffff", opacity=0.035)
    for k in range(12):
        a0 = math.radians(90 + (k - 6) * 15 + 2)
        a1 = a0 + math.radians(7)
        pts = [(540, 420), (540 + 2600 * math.cos(a0), 420 + 2600 * math.sin(a0)),
               (540 + 2600 * math.cos(a1), 420 + 2600 * math.sin(a1))]
        svg.polygon(pts, fill="#ffffff", opacity=0.035)
    glow = svg.radial([(0, "#ffffff", 0.22), (1, "#ffffff", 0)], 540, 420, 700, user=True)
    svg.circle(540, 420, 700, fill=glow)
    # scattered pips and stars, like dice spilled on a table
    scatter = [(120, 260, 1), (930, 180, 0), (980, 760, 1), (90, 980, 0), (860, 1400, 1), (160, 1660, 1),
               (600, 1800, 0), (330, 120, 0), (760, 560, 0), (260, 1320, 1)]
    for (x, y, star) in scatter:
        if star:
            svg.polygon(star_points(x, y, 26, 11), fill=dots, opacity=0.12)
        else:
            svg.circle(x, y, 16, fill=dots, opacity=0.12)
    return svg


def all_pictures():
    out = {
        "ui/panel": panel(),
        "ui/panel_small": panel(900, 620),
        "ui/panel_header": panel_header(),
        "ui/toast": toast(),
        "ui/button_round": button_round("gold"),
        "ui/button_round_blue": button_round("secondary"),
        "ui/switch_on": switch(True),
        "ui/switch_off": switch(False),
        "ui/tick": tick(),
        "ui/coin": coin(),
        "ui/coin_stack": coin_stack(),
        "ui/lock": lock(),
        "ui/lock_shade": lock_shade(),
        "ui/back": back_button(),
        "ui/close": close_button(),
        "ui/input": input_field(),
        "ui/slider_track": slider_track(),
        "ui/slider_fill": slider_fill(),
        "ui/slider_handle": slider_handle(),
        "ui/background_menu": background("menu"),
        "ui/background_match": background("match"),
    }
    for kind in BUTTONS:
        out[f"ui/button_{kind}"] = button(kind)
    for name, draw in ICONS.items():
        out[f"ui/{name}"] = _icon(draw)
    return out
