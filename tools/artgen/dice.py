"""Two dice skins (faces 1-6 and a tumbling roll), the dice back plates and the
ready highlight."""

import math

from palette import INK, PLAYER
from svgkit import Svg, darken, lighten, mix, num

DICE_PX = 150   # a dice on a 1080-px-wide screen

SKINS = {
    # DICE = 1 in the shop: glossy white with navy pips and a red one
    "classic": {"body": "#ffffff", "body2": "#e3e8f2", "side": "#b7c0d4", "pip": "#1d2b53",
                "pip_one": "#e8333a", "edge": INK, "grain": None},
    # DICE = 2 and above: maple wood with burnt-in pips
    "wood": {"body": "#f2c98a", "body2": "#d9a25c", "side": "#a9713a", "pip": "#4a2810",
             "pip_one": "#4a2810", "edge": "#3b2009", "grain": "#a66a31"},
}

# pip centres on a face of side 1, by face value
PIPS = {
    1: [(0.5, 0.5)],
    2: [(0.27, 0.27), (0.73, 0.73)],
    3: [(0.27, 0.27), (0.5, 0.5), (0.73, 0.73)],
    4: [(0.27, 0.27), (0.73, 0.27), (0.27, 0.73), (0.73, 0.73)],
    5: [(0.27, 0.27), (0.73, 0.27), (0.5, 0.5), (0.27, 0.73), (0.73, 0.73)],
    6: [(0.27, 0.25), (0.73, 0.25), (0.27, 0.5), (0.73, 0.5), (0.27, 0.75), (0.73, 0.75)],
}


def _pip_radius(value):
    return 0.145 if value == 1 else 0.095


def face(skin, value):
    sk = SKINS[skin]
    svg = Svg(100, 100, DICE_PX, DICE_PX)
    # soft ground shadow
    svg.rect(10, 14, 84, 84, r=20, fill="#000000", opacity=0.12)
    svg.rect(8, 11, 84, 84, r=20, fill="#000000", opacity=0.12)
    # the body: a darker lower edge gives it thickness, then the top face
    svg.rect(6, 8, 88, 86, r=20, fill=sk["side"], stroke=sk["edge"], stroke_width=3.5)
    top = svg.linear([(0, sk["body"]), (1, sk["body2"])], 0, 0, 0.6, 1)
    svg.rect(6, 5, 88, 82, r=20, fill=top, stroke=sk["edge"], stroke_width=3.5)
    if sk["grain"]:
        for i in range(6):
            y = 16 + i * 12
            svg.path(f"M12 {y} C35 {y - 4} 60 {y + 5} 88 {y - 1}", fill="none", stroke=sk["grain"],
                     stroke_width=1.2, opacity=0.35)
    # gloss on the upper left
    svg.path("M16 22 Q16 11 28 11 L60 11", fill="none", stroke="#ffffff", stroke_width=4,
             stroke_linecap="round", opacity=0.7 if not sk["grain"] else 0.35)
    for (u, v) in PIPS[value]:
        _pip(svg, sk, value, 8 + u * 84, 7 + v * 78, _pip_radius(value) * 84)
    return svg


def _pip(svg, sk, value, cx, cy, r):
    colour = sk["pip_one"] if value == 1 else sk["pip"]
    svg.circle(cx, cy + 1.2, r, fill="#ffffff", opacity=0.6)          # lower lip of the hollow
    paint = svg.radial([(0, lighten(colour, 0.25)), (1, darken(colour, 0.15))], 0.4, 0.35, 0.7)
    svg.circle(cx, cy, r, fill=paint)
    svg.circle(cx - r * 0.3, cy - r * 0.35, r * 0.28, fill="#ffffff", opacity=0.35)


# ---------------------------------------------------------------- rolling

# opposite faces add up to seven; a cube's faces by outward normal
CUBE_FACES = [((0, 0, 1), 1), ((0, 0, -1), 6), ((1, 0, 0), 3), ((-1, 0, 0), 4), ((0, 1, 0), 2), ((0, -1, 0), 5)]


def _rotate(p, ax, ay, az):
    x, y, z = p
    ca, sa = math.cos(ax), math.sin(ax)
    y, z = y * ca - z * sa, y * sa + z * ca
    cb, sb = math.cos(ay), math.sin(ay)
    x, z = x * cb + z * sb, -x * sb + z * cb
    cc, sc = math.cos(az), math.sin(az)
    x, y = x * cc - y * sc, x * sc + y * cc
    return (x, y, z)


def _face_corners(normal):
    """Three corners (origin, u end, v end) of the unit cube face with `normal`."""
    n = normal
    if n[2] != 0:
        u, v = (1, 0, 0), (0, 1, 0)
    elif n[0] != 0:
        u, v = (0, 0, 1), (0, 1, 0)
    else:
        u, v = (1, 0, 0), (0, 0, 1)
    o = tuple(n[i] - u[i] - v[i] for i in range(3))
    return o, tuple(o[i] + 2 * u[i] for i in range(3)), tuple(o[i] + 2 * v[i] for i in range(3))


def roll_frame(skin, index):
    """One frame of the tumble: the cube turned a different way in each frame,
    with motion streaks. Frames 1..4 loop."""
    sk = SKINS[skin]
    svg = Svg(100, 100, DICE_PX, DICE_PX)
    angles = [(0.55, 0.75, 0.2), (1.2, 0.35, 0.9), (0.35, 1.35, 1.6), (1.5, 1.0, 2.4)][index - 1]
    spin = [15, 60, 110, 160][index - 1]

    # streaks behind the cube, sweeping the way it turns
    for k, (r, op, w) in enumerate(((44, 0.35, 5), (38, 0.25, 4), (47, 0.18, 3))):
        a0 = math.radians(spin + 150 + k * 25)
        a1 = a0 + math.radians(70)
        x0, y0 = 50 + r * math.cos(a0), 52 + r * math.sin(a0)
        x1, y1 = 50 + r * math.cos(a1), 52 + r * math.sin(a1)
        svg.path(f"M{num(x0)} {num(y0)} A{r} {r} 0 0 1 {num(x1)} {num(y1)}", fill="none",
                 stroke="#ffffff", stroke_width=w, stroke_linecap="round", opacity=op)
        svg.path(f"M{num(x0)} {num(y0)} A{r} {r} 0 0 1 {num(x1)} {num(y1)}", fill="none",
                 stroke=sk["side"], stroke_width=w * 0.4, stroke_linecap="round", opacity=op)
    svg.ellipse(50, 92, 26, 5, fill="#000000", opacity=0.18)

    scale = 24.0
    light = (-0.4, -0.6, 0.7)
    faces = []
    for normal, value in CUBE_FACES:
        n = _rotate(normal, *angles)
        if n[2] <= 0.02:
            continue
        o, a, b = (_rotate(p, *angles) for p in _face_corners(normal))
        proj = lambda p: (50 + p[0] * scale, 50 + p[1] * scale)
        faces.append((n, value, proj(o), proj(a), proj(b)))
    for n, value, o, a, b in sorted(faces, key=lambda f: f[0][2]):
        shade = max(0.0, sum(n[i] * light[i] for i in range(3)))
        body = mix(sk["side"], sk["body"], min(1.0, 0.35 + shade))
        m = (f"matrix({num((a[0] - o[0]) / 100)} {num((a[1] - o[1]) / 100)} {num((b[0] - o[0]) / 100)} "
             f"{num((b[1] - o[1]) / 100)} {num(o[0])} {num(o[1])})")
        svg.group(transform=m)
        svg.rect(0, 0, 100, 100, r=14, fill=body)
        for (u, v) in PIPS[value]:
            r = _pip_radius(value) * 100
            svg.circle(u * 100, v * 100, r, fill=sk["pip_one"] if value == 1 else sk["pip"])
        svg.end()
        d = a[0] + b[0] - o[0], a[1] + b[1] - o[1]
        svg.polygon([o, a, d, b], fill="none", stroke=sk["edge"], stroke_width=3.2, stroke_linejoin="round")
    return svg


# ---------------------------------------------------------------- plates and highlight

def back_plate(colour):
    """The plate a seat's dice rests on; `plain` is neutral for tinting."""
    svg = Svg(140, 140, 200, 200)
    if colour == "plain":
        base, light, dark = "#e9edf5", "#ffffff", "#8e97ad"
    else:
        base, light, dark = PLAYER[colour]["base"], PLAYER[colour]["light"], PLAYER[colour]["dark"]
    svg.rect(8, 12, 124, 124, r=30, fill="#000000", opacity=0.2)
    rim = svg.linear([(0, light), (0.5, base), (1, dark)], 0, 0, 0, 1)
    svg.rect(6, 6, 128, 128, r=30, fill=rim, stroke=INK, stroke_width=4)
    well = svg.linear([(0, darken(base, 0.45)), (1, darken(base, 0.2))], 0, 0, 0, 1)
    svg.rect(18, 18, 104, 104, r=22, fill=well)
    svg.rect(18, 18, 104, 104, r=22, fill="none", stroke="#000000", stroke_width=2, opacity=0.3)
    svg.path("M20 112 Q20 122 30 122 L110 122 Q120 122 120 112", fill="none", stroke="#ffffff",
             stroke_width=2, opacity=0.35)
    svg.path("M22 10 L118 10", stroke="#ffffff", stroke_width=3, stroke_linecap="round", opacity=0.55)
    return svg


def ready_highlight():
    """A glowing square ring shown round a dice that waits for a tap."""
    svg = Svg(140, 140, 200, 200)
    for width, op in ((16, 0.12), (11, 0.2), (7, 0.35)):
        svg.rect(10, 10, 120, 120, r=30, fill="none", stroke="#fff3a0", stroke_width=width, opacity=op)
    svg.rect(10, 10, 120, 120, r=30, fill="none", stroke="#ffd84a", stroke_width=4)
    svg.rect(10, 10, 120, 120, r=30, fill="none", stroke="#ffffff", stroke_width=1.5, opacity=0.9)
    for (x, y) in ((10, 40), (130, 100), (70, 10)):
        _sparkle(svg, x, y, 9)
    return svg


def _sparkle(svg, x, y, r):
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        a = math.radians(i * 45 - 90)
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    svg.polygon(pts, fill="#ffffff")


def all_pictures():
    out = {}
    for skin in SKINS:
        for v in range(1, 7):
            out[f"dice/{skin}/{v}"] = face(skin, v)
        for i in range(1, 5):
            out[f"dice/{skin}/roll{i}"] = roll_frame(skin, i)
    for c in ("plain", "blue", "yellow", "green", "red"):
        out[f"dice/back/{c}"] = back_plate(c)
    out["dice/ready"] = ready_highlight()
    return out
