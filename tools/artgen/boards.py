"""The three Ludo board skins. All share the exact cell layout of geometry.py;
only colours and materials differ."""

import math

import geometry as G
from palette import PLAYER
from svgkit import Svg, darken, lighten, mix, num, star_points

BOARD_PX = 1060  # natural raster size: the board drawn across a 1080-px-wide phone

SKINS = {
    "classic": {
        "frame": "#1d2b53", "cell": "#ffffff", "cell2": "#f1f4fa", "grid": "#9aa6c0",
        "outline": "#1d2b53", "panel": "#ffffff", "star": "#b9c2d6", "star_edge": "#6f7b99",
        "colours": {c: dict(PLAYER[c]) for c in PLAYER}, "grain": None, "glow": False,
    },
    "wood": {
        "frame": "#5a3214", "cell": "#f7e6c4", "cell2": "#eed29f", "grid": "#a8774a",
        "outline": "#5a3214", "panel": "#fbf0d8", "star": "#d59a3a", "star_edge": "#8a5a20",
        "colours": {
            "blue": {"base": "#3a78b5", "light": "#8db8e0", "dark": "#1f4670"},
            "yellow": {"base": "#e4a92c", "light": "#f5d58a", "dark": "#95660d"},
            "green": {"base": "#5b9a3c", "light": "#a9d08a", "dark": "#2f5a1a"},
            "red": {"base": "#bf4434", "light": "#e9998c", "dark": "#74231a"},
        },
        "grain": "#8a5a2b", "glow": False,
    },
    "night": {
        "frame": "#070b1c", "cell": "#1f2846", "cell2": "#182039", "grid": "#3c4a7a",
        "outline": "#070b1c", "panel": "#121832", "star": "#ffd34d", "star_edge": "#b88600",
        "colours": {
            "blue": {"base": "#2f9bff", "light": "#9ad0ff", "dark": "#0d4c94"},
            "yellow": {"base": "#ffd23f", "light": "#fff0a6", "dark": "#a87d00"},
            "green": {"base": "#2fe07a", "light": "#a6ffc8", "dark": "#0e7a3a"},
            "red": {"base": "#ff4766", "light": "#ffb0bd", "dark": "#a0142d"},
        },
        "grain": None, "glow": True,
    },
}


def rounded_rect_path(x, y, w, h, tl=0, tr=0, br=0, bl=0):
    return (f"M{num(x + tl)} {num(y)} H{num(x + w - tr)} "
            + (f"Q{num(x + w)} {num(y)} {num(x + w)} {num(y + tr)} " if tr else "")
            + f"V{num(y + h - br)} "
            + (f"Q{num(x + w)} {num(y + h)} {num(x + w - br)} {num(y + h)} " if br else "")
            + f"H{num(x + bl)} "
            + (f"Q{num(x)} {num(y + h)} {num(x)} {num(y + h - bl)} " if bl else "")
            + f"V{num(y + tl)} "
            + (f"Q{num(x)} {num(y)} {num(x + tl)} {num(y)} " if tl else "")
            + "Z")


def arrow_shape(cx, cy, direction, size):
    """A chunky arrow centred on (cx, cy) pointing up/down/left/right."""
    s = size
    pts = [(0, -s), (s * 0.85, -s * 0.05), (s * 0.33, -s * 0.05), (s * 0.33, s * 0.9),
           (-s * 0.33, s * 0.9), (-s * 0.33, -s * 0.05), (-s * 0.85, -s * 0.05)]
    angle = {"up": 0, "right": 90, "down": 180, "left": 270}[direction]
    a = math.radians(angle)
    out = []
    for x, y in pts:
        out.append((cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)))
    return out


def chevron(cx, cy, direction, size):
    """Two stacked chevrons: the way a token walks off its start square."""
    angle = {"up": 0, "right": 90, "down": 180, "left": 270}[direction]
    a = math.radians(angle)
    paths = []
    for off in (-size * 0.35, size * 0.35):
        pts = [(-size * 0.7, off + size * 0.35), (0, off - size * 0.35), (size * 0.7, off + size * 0.35)]
        rp = [(cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)) for x, y in pts]
        paths.append("M" + " L".join(f"{num(x)} {num(y)}" for x, y in rp))
    return " ".join(paths)


def _dir_of(step):
    return {(0, -1): "up", (0, 1): "down", (1, 0): "right", (-1, 0): "left"}[step]


def arm_cells():
    """Every cell of the cross: 52 track squares and 20 home-column squares."""
    cells = set(G.TRACK)
    for col in G.HOME_COLUMN.values():
        cells.update(col)
    return sorted(cells)


def draw_board(name):
    sk = SKINS[name]
    C = G.CELL
    svg = Svg(600, 600, BOARD_PX, BOARD_PX)
    cols = sk["colours"]

    # Base: the cell colour across the whole board, with a faint sheen.
    base = svg.linear([(0, sk["cell"]), (1, sk["cell2"])], 0, 0, 1, 1)
    svg.rect(0, 0, 600, 600, r=18, fill=base)

    if sk["grain"]:
        _wood_grain(svg, sk["grain"])

    # Cross cells: grid, coloured home columns and start squares.
    start_cells = {G.TRACK[sq - 1]: c for c, sq in G.START_SQUARE.items()}
    home_cells = {cell: c for c, cells in G.HOME_COLUMN.items() for cell in cells}
    for (c, r) in arm_cells():
        x, y = c * C, r * C
        colour = start_cells.get((c, r)) or home_cells.get((c, r))
        if colour:
            if sk["glow"]:
                paint = svg.linear([(0, lighten(cols[colour]["base"], 0.1)), (1, darken(cols[colour]["base"], 0.2))],
                                   0, 0, 0, 1)
            else:
                paint = svg.linear([(0, mix(cols[colour]["light"], cols[colour]["base"], 0.4)),
                                    (1, cols[colour]["base"])], 0, 0, 0, 1)
            svg.rect(x, y, C, C, fill=paint)
        svg.rect(x + 0.8, y + 0.8, C - 1.6, C - 1.6, r=3, fill="none", stroke=sk["grid"], stroke_width=1.6)

    # Home-column entry arrows, in the colour, on the square the token turns from.
    for colour, ((c, r), d) in G.HOME_ENTRY.items():
        cx, cy = G.cell_centre(c, r)
        pts = arrow_shape(cx, cy, d, 13)
        svg.polygon(pts, fill=cols[colour]["base"], stroke=cols[colour]["dark"], stroke_width=1.6,
                    stroke_linejoin="round")

    # Start squares: white chevrons pointing the way out of the yard.
    for colour, sq in G.START_SQUARE.items():
        cx, cy = G.cell_centre(*G.TRACK[sq - 1])
        d = _dir_of(G.walking_direction(sq))
        svg.path(chevron(cx, cy, d, 11), fill="none", stroke=cols[colour]["dark"], stroke_width=6.5,
                 stroke_linecap="round", stroke_linejoin="round", opacity=0.35)
        svg.path(chevron(cx, cy, d, 11), fill="none", stroke="#ffffff", stroke_width=4.2,
                 stroke_linecap="round", stroke_linejoin="round")

    # Safe squares: a star.
    for sq in G.STAR_SQUARES:
        cx, cy = G.cell_centre(*G.TRACK[sq - 1])
        if sk["glow"]:
            glow = svg.radial([(0, sk["star"], 0.55), (1, sk["star"], 0)])
            svg.circle(cx, cy, 19, fill=glow)
        svg.polygon(star_points(cx + 1, cy + 2, 15, 6.6), fill="#000000", opacity=0.15)
        svg.polygon(star_points(cx, cy, 15, 6.6), fill=sk["star"], stroke=sk["star_edge"],
                    stroke_width=1.8, stroke_linejoin="round")
        svg.polygon(star_points(cx - 1, cy - 1.5, 7, 3), fill="#ffffff", opacity=0.45)

    # Yards.
    for colour, (yc, yr) in G.YARD_CORNER.items():
        _yard(svg, sk, colour, yc * C, yr * C)

    # Centre: four triangles meeting in the middle.
    _centre(svg, sk)

    # Strong outlines around the cross, the yards and the whole board.
    for colour, (yc, yr) in G.YARD_CORNER.items():
        x, y = yc * C, yr * C
        radii = {"green": (18, 0, 0, 0), "red": (0, 18, 0, 0), "blue": (0, 0, 18, 0), "yellow": (0, 0, 0, 18)}[colour]
        svg.path(rounded_rect_path(x, y, 240, 240, *radii), fill="none", stroke=sk["outline"], stroke_width=2.5)
    svg.rect(240, 240, 120, 120, fill="none", stroke=sk["outline"], stroke_width=2.5)
    svg.rect(2.5, 2.5, 595, 595, r=16, fill="none", stroke=sk["frame"], stroke_width=5)
    svg.rect(6, 6, 588, 588, r=13, fill="none", stroke="#ffffff", stroke_width=1.2, opacity=0.35)
    return svg


def _yard(svg, sk, colour, x, y):
    col = sk["colours"][colour]
    radii = {"green": (18, 0, 0, 0), "red": (0, 18, 0, 0), "blue": (0, 0, 18, 0), "yellow": (0, 0, 0, 18)}[colour]
    if sk["glow"]:
        fill = svg.radial([(0, col["base"]), (1, col["dark"])], 0.5, 0.5, 0.75)
    else:
        fill = svg.linear([(0, col["light"]), (0.45, col["base"]), (1, darken(col["base"], 0.12))], 0, 0, 1, 1)
    svg.path(rounded_rect_path(x, y, 240, 240, *radii), fill=fill)
    if sk["grain"]:
        for i in range(7):
            yy = y + 18 + i * 32
            svg.path(f"M{num(x + 4)} {num(yy)} C{num(x + 80)} {num(yy - 9)} {num(x + 160)} {num(yy + 9)} {num(x + 236)} {num(yy)}",
                     fill="none", stroke=col["dark"], stroke_width=1.3, opacity=0.18)
    # a lighter bevel along the inside edge
    svg.rect(x + 6, y + 6, 228, 228, r=16, fill="none", stroke="#ffffff", stroke_width=2, opacity=0.25)

    # Inner panel with a soft drop shadow.
    px, py, pw = x + 18, y + 18, 204
    for grow, op in ((6, 0.08), (3.5, 0.1), (1.5, 0.12)):
        svg.rect(px - grow + 1, py - grow + 5, pw + 2 * grow, pw + 2 * grow, r=28 + grow, fill="#000000", opacity=op)
    if sk["glow"]:
        svg.rect(px, py, pw, pw, r=28, fill=sk["panel"], stroke=col["base"], stroke_width=3)
    else:
        panel = svg.linear([(0, sk["panel"]), (1, mix(sk["panel"], col["light"], 0.25))], 0, 0, 0, 1)
        svg.rect(px, py, pw, pw, r=28, fill=panel, stroke=darken(col["base"], 0.25), stroke_width=2.5)

    # Four token spots.
    for sx, sy in G.yard_spots(colour):
        svg.circle(sx + 1, sy + 3.5, 28, fill="#000000", opacity=0.18)
        if sk["glow"]:
            halo = svg.radial([(0, col["base"], 0.0), (0.7, col["base"], 0.35), (1, col["base"], 0)])
            svg.circle(sx, sy, 36, fill=halo)
        ring = svg.linear([(0, col["light"]), (1, col["base"])], 0, 0, 0, 1)
        svg.circle(sx, sy, 27, fill=ring, stroke=col["dark"], stroke_width=3)
        # a light socket (dark on the night board) so a token of the same colour stands out in it
        if sk["glow"]:
            socket = svg.radial([(0, "#0b1020"), (0.75, "#141a33"), (1, col["dark"])], 0.5, 0.5, 0.5)
        else:
            socket = svg.radial([(0, "#ffffff"), (0.7, mix(sk["panel"], col["light"], 0.25)),
                                 (1, mix(sk["panel"], col["base"], 0.45))], 0.5, 0.55, 0.55)
        svg.circle(sx, sy, 19, fill=socket, stroke=col["dark"], stroke_width=2)
        svg.path(f"M{num(sx - 13)} {num(sy - 7)} A15 15 0 0 1 {num(sx + 7)} {num(sy - 13)}", fill="none",
                 stroke="#000000", stroke_width=3, stroke_linecap="round", opacity=0.12)
        svg.path(f"M{num(sx - 21)} {num(sy - 8)} A23 23 0 0 1 {num(sx + 7)} {num(sy - 22)}", fill="none",
                 stroke="#ffffff", stroke_width=2.5, stroke_linecap="round", opacity=0.6)


def _centre(svg, sk):
    cols = sk["colours"]
    corners = {"top": ((240, 240), (360, 240)), "right": ((360, 240), (360, 360)),
               "bottom": ((360, 360), (240, 360)), "left": ((240, 360), (240, 240))}
    for colour, side in G.CENTRE_SIDE.items():
        a, b = corners[side]
        mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
        paint = svg.linear([(0, darken(cols[colour]["base"], 0.05)), (1, mix(cols[colour]["base"], cols[colour]["light"], 0.55))],
                           mid[0], mid[1], 300, 300, user=True)
        svg.polygon([a, b, (300, 300)], fill=paint, stroke=cols[colour]["dark"], stroke_width=1.5,
                    stroke_linejoin="round")
    # the four seams and a small cap in the middle
    for (x, y) in ((240, 240), (360, 240), (360, 360), (240, 360)):
        svg.line(x, y, 300, 300, stroke="#ffffff", stroke_width=2.2, opacity=0.8)
    svg.circle(300, 300, 11, fill="#ffffff", stroke=sk["outline"], stroke_width=2)
    svg.polygon(star_points(300, 300, 7, 3), fill=sk["star"] if sk["glow"] else "#ffcc33")


def _wood_grain(svg, colour):
    # long gentle grain lines across the planks, and a couple of knots
    for i in range(30):
        y = 10 + i * 20
        wob = 5 if i % 2 else -4
        svg.path(f"M0 {y} C150 {y + wob} 300 {y - wob} 450 {y + wob * 0.6} S600 {y - wob}",
                 fill="none", stroke=colour, stroke_width=1, opacity=0.13)
    for kx, ky in ((330, 110), (110, 330), (480, 420), (420, 540)):
        svg.ellipse(kx, ky, 9, 4, fill="none", stroke=colour, stroke_width=1.4, opacity=0.2)


def all_pictures():
    return {f"boards/{n}": draw_board(n) for n in SKINS}
