"""The Snake-and-Ladder board (100 numbered squares, back and forth from the
bottom left), its jump table and the two player tokens.

The jump table below is what the picture shows; snakeladder/jumps.json is
written from it for the game."""

import math

from glyphs import draw_number, number_width
from palette import INK, PLAYER
from svgkit import Svg, darken, lighten, mix, num, star_points

CELL = 100

# foot -> top
LADDERS = {4: 25, 13: 46, 33: 49, 42: 63, 50: 69, 62: 81, 74: 92}
# head -> tail. 66 -> 42 lands on the foot of a ladder: a chain.
SNAKES = {27: 5, 40: 3, 54: 31, 66: 42, 76: 58, 89: 53, 99: 78}

SNAKE_STYLE = {  # body, pattern, and the sideways swing of the body
    27: ("#5fd16a", "#2f8f3a", 60), 40: ("#9b6bff", "#5632b8", 70), 54: ("#ff7a45", "#c2410c", 55),
    66: ("#ffcf33", "#c78a00", -45), 76: ("#47c1e8", "#1a7fa8", 60), 89: ("#ff5c8a", "#b0224d", -60),
    99: ("#8bd450", "#4a8a1e", 50),
}

SQUARE_COLOURS = ["#fff1c1", "#d8f1ff", "#ffe0e0", "#e3f9d6", "#efe3ff"]


def square_centre(n):
    """Centre of square n in the 1000 x 1000 picture (y down)."""
    r = (n - 1) // 10
    c = (n - 1) % 10
    if r % 2 == 1:
        c = 9 - c
    return (c * CELL + CELL / 2, 1000 - (r * CELL + CELL / 2))


def _bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return tuple(u ** 3 * p0[i] + 3 * u * u * t * p1[i] + 3 * u * t * t * p2[i] + t ** 3 * p3[i] for i in range(2))


def ladder(svg, foot, top):
    (x0, y0), (x1, y1) = square_centre(foot), square_centre(top)
    dx, dy = x1 - x0, y1 - y0
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    nx, ny = -uy, ux
    half = 22
    # reach a little past both square centres
    ax, ay = x0 - ux * 18, y0 - uy * 18
    bx, by = x1 + ux * 18, y1 + uy * 18
    rails = [((ax + nx * s * half, ay + ny * s * half), (bx + nx * s * half, by + ny * s * half)) for s in (-1, 1)]
    svg.polygon([(ax - nx * 30 + 5, ay - ny * 30 + 8), (ax + nx * 30 + 5, ay + ny * 30 + 8),
                 (bx + nx * 30 + 5, by + ny * 30 + 8), (bx - nx * 30 + 5, by - ny * 30 + 8)],
                fill="#000000", opacity=0.12)
    steps = int((length + 36) // 34)
    for k in range(1, steps + 1):
        t = k / (steps + 1)
        cx, cy = ax + (bx - ax) * t, ay + (by - ay) * t
        p, q = (cx + nx * half, cy + ny * half), (cx - nx * half, cy - ny * half)
        svg.line(*p, *q, stroke=INK, stroke_width=11, stroke_linecap="round")
        svg.line(*p, *q, stroke="#e9b872", stroke_width=5.5, stroke_linecap="round")
    for (p, q) in rails:
        svg.line(*p, *q, stroke=INK, stroke_width=14, stroke_linecap="round")
        svg.line(*p, *q, stroke="#c9803a", stroke_width=8, stroke_linecap="round")
        svg.line(p[0] - nx * 1.5, p[1] - ny * 1.5, q[0] - nx * 1.5, q[1] - ny * 1.5, stroke="#f2c48a",
                 stroke_width=2.5, stroke_linecap="round")


def snake(svg, head, tail):
    body, pattern, swing = SNAKE_STYLE[head]
    p0, p3 = square_centre(head), square_centre(tail)
    dx, dy = p3[0] - p0[0], p3[1] - p0[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    p1 = (p0[0] + dx * 0.3 + nx * swing * 2, p0[1] + dy * 0.3 + ny * swing * 2)
    p2 = (p0[0] + dx * 0.7 - nx * swing * 2, p0[1] + dy * 0.7 - ny * swing * 2)
    n = 64
    pts = [_bezier(p0, p1, p2, p3, i / n) for i in range(n + 1)]
    left, right, mids = [], [], []
    for i, (x, y) in enumerate(pts):
        a = pts[max(0, i - 1)]
        b = pts[min(n, i + 1)]
        tx, ty = b[0] - a[0], b[1] - a[1]
        tl = math.hypot(tx, ty) or 1
        ox, oy = -ty / tl, tx / tl
        t = i / n
        w = 17 * (1 - t) + 3 * t + 3 * math.sin(t * math.pi)
        left.append((x + ox * w, y + oy * w))
        right.append((x - ox * w, y - oy * w))
        mids.append((x, y, ox, oy, w))
    outline = left + right[::-1]
    svg.polygon([(x + 5, y + 7) for x, y in outline], fill="#000000", opacity=0.15)
    svg.polygon(outline, fill=body, stroke=INK, stroke_width=5, stroke_linejoin="round")
    # a lighter belly line and diamond markings along the back
    svg.polyline([(x + ox * w * 0.45, y + oy * w * 0.45) for x, y, ox, oy, w in mids[4:-6]], fill="none",
                 stroke=lighten(body, 0.45), stroke_width=4, stroke_linecap="round", opacity=0.8)
    for i in range(6, n - 4, 5):
        x, y, ox, oy, w = mids[i]
        s = w * 0.5
        svg.polygon([(x - oy * s * 1.3, y + ox * s * 1.3), (x + ox * s, y + oy * s),
                     (x + oy * s * 1.3, y - ox * s * 1.3), (x - ox * s, y - oy * s)], fill=pattern, opacity=0.85)
    # the head on the snake's square, facing away from the body
    hx, hy = p0
    fx, fy = p0[0] - p1[0], p0[1] - p1[1]
    fl = math.hypot(fx, fy) or 1
    fx, fy = fx / fl, fy / fl
    ang = math.degrees(math.atan2(fy, fx))
    svg.group(transform=f"translate({num(hx)} {num(hy)}) rotate({num(ang)})")
    svg.path("M22 0 L40 0 M40 0 L48 -6 M40 0 L48 6", fill="none", stroke="#e8333a", stroke_width=4,
             stroke_linecap="round", stroke_linejoin="round")
    svg.ellipse(4, 0, 27, 22, fill=body, stroke=INK, stroke_width=5)
    svg.ellipse(0, 0, 14, 10, fill=lighten(body, 0.4), opacity=0.5)
    for s in (-1, 1):
        svg.circle(10, s * 11, 8, fill="#ffffff", stroke=INK, stroke_width=3)
        svg.circle(13, s * 11, 4, fill=INK)
    svg.circle(26, -5, 2, fill=INK)
    svg.circle(26, 5, 2, fill=INK)
    svg.end()


def board():
    svg = Svg(1000, 1000, 1000, 1000)
    svg.rect(0, 0, 1000, 1000, r=24, fill="#6b3f1d")
    for n in range(1, 101):
        x, y = square_centre(n)
        r = (n - 1) // 10
        c = int(x // CELL)
        colour = SQUARE_COLOURS[(r + c) % len(SQUARE_COLOURS)]
        if (r + c) % 2:
            colour = mix(colour, "#ffffff", 0.35)
        svg.rect(x - 50, y - 50, 100, 100, fill=colour)
        svg.rect(x - 47, y - 47, 94, 94, r=10, fill="none", stroke="#ffffff", stroke_width=3, opacity=0.7)
    # the start and the goal
    gx, gy = square_centre(100)
    glow = svg.radial([(0, "#fff6b0"), (1, "#ffc933")], 0.5, 0.5, 0.5)
    svg.rect(gx - 50, gy - 50, 100, 100, fill=glow)
    svg.polygon(star_points(gx, gy + 8, 34, 15), fill="#ffc933", stroke=INK, stroke_width=4, stroke_linejoin="round")
    sx, sy = square_centre(1)
    svg.rect(sx - 50, sy - 50, 100, 100, fill="#bff0c0")
    svg.path(f"M{sx - 28} {sy + 14} L{sx + 22} {sy + 14} M{sx + 8} {sy} L{sx + 24} {sy + 14} L{sx + 8} {sy + 28}",
             fill="none", stroke="#22b04e", stroke_width=9, stroke_linecap="round", stroke_linejoin="round")
    # grid lines
    for k in range(1, 10):
        svg.line(k * 100, 0, k * 100, 1000, stroke="#b08a5a", stroke_width=2, opacity=0.6)
        svg.line(0, k * 100, 1000, k * 100, stroke="#b08a5a", stroke_width=2, opacity=0.6)
    for foot, top in LADDERS.items():
        ladder(svg, foot, top)
    for head, tail in SNAKES.items():
        snake(svg, head, tail)
    # numbers last, in each square's upper-left corner, so nothing hides them
    for n in range(1, 101):
        x, y = square_centre(n)
        text = str(n)
        h = 22
        wdt = number_width(text, h)
        draw_number(svg, text, x - 50 + 10 + wdt / 2, y - 50 + 8 + h / 2, h, "#3b2a1a", weight=0.15,
                    outline="#ffffff", outline_extra=0.2)
    svg.rect(4, 4, 992, 992, r=22, fill="none", stroke=INK, stroke_width=8)
    return svg


def sl_token(player):
    """Player 1 blue, player 2 yellow; the number on the token says whose it is."""
    colour = "blue" if player == 1 else "yellow"
    c = PLAYER[colour]
    svg = Svg(100, 100, 110, 110)
    svg.ellipse(50, 90, 28, 7, fill="#000000", opacity=0.25)
    body = svg.linear([(0, c["light"]), (0.45, c["base"]), (1, darken(c["base"], 0.3))], 0, 0, 1, 0.4)
    svg.path("M50 10 C64 10 72 20 72 32 C72 42 66 48 62 52 C72 58 82 70 84 86 L16 86 C18 70 28 58 38 52 "
             "C34 48 28 42 28 32 C28 20 36 10 50 10 Z", fill=body, stroke=INK, stroke_width=5, stroke_linejoin="round")
    svg.circle(50, 70, 12.5, fill="#ffffff", stroke=INK, stroke_width=3)
    draw_number(svg, str(player), 50, 70, 15, INK, weight=0.2)
    svg.ellipse(42, 24, 7, 5, fill="#ffffff", opacity=0.75)
    return svg


def jumps_json():
    jumps = [{"from": a, "to": b, "kind": "ladder"} for a, b in LADDERS.items()]
    jumps += [{"from": a, "to": b, "kind": "snake"} for a, b in SNAKES.items()]
    jumps.sort(key=lambda j: j["from"])
    return {
        "note": "square n's GotoIndex; squares not listed are plain (GotoIndex 0). Square 1 is bottom-left, "
                "rows go back and forth, 100 is top-left; picture snakeladder/board, 100-px cells of 1000.",
        "jumps": jumps,
        "squareCentres": {str(n): [square_centre(n)[0], square_centre(n)[1]] for n in range(1, 101)},
    }


def all_pictures():
    return {"snakeladder/board": board(), "snakeladder/token1": sl_token(1), "snakeladder/token2": sl_token(2)}
