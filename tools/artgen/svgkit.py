"""Small SVG writer for the game's art.

Everything it emits stays inside what SDL_image's built-in SVG rasteriser
(nanosvg) draws: paths, rects, circles, ellipses, polygons, lines, groups with
transforms, and linear/radial gradients, all with inline attributes. No text,
filters, masks, clip paths, <use> or CSS classes: nanosvg silently drops them.
"""

import math


def num(v):
    """Short, stable number text so regenerated files diff cleanly."""
    if isinstance(v, int):
        return str(v)
    r = round(v, 2)
    if r == int(r):
        return str(int(r))
    return f"{r:.2f}".rstrip("0").rstrip(".")


def _attrs(kw):
    parts = []
    for key, value in kw.items():
        if value is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        if isinstance(value, float):
            value = num(value)
        parts.append(f'{name}="{value}"')
    return (" " + " ".join(parts)) if parts else ""


# ---------------------------------------------------------------- colours

def rgb(hexcol):
    h = hexcol.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    clamp = lambda x: max(0, min(255, int(round(x))))
    return f"#{clamp(r):02x}{clamp(g):02x}{clamp(b):02x}"


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*(ra[i] + (rb[i] - ra[i]) * t for i in range(3)))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


# ---------------------------------------------------------------- document

class Svg:
    """One picture: a viewBox, an on-screen pixel size, gradients and shapes."""

    def __init__(self, width, height, px_w=None, px_h=None, vb_x=0, vb_y=0):
        self.w, self.h = width, height
        self.px_w = px_w if px_w is not None else width
        self.px_h = px_h if px_h is not None else height
        self.vb_x, self.vb_y = vb_x, vb_y
        self.defs = []
        self.body = []
        self._ids = 0
        self._stack = []

    # -- gradients (return a url(...) paint)
    def _gid(self, prefix):
        self._ids += 1
        return f"{prefix}{self._ids}"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        gid = self._gid("l")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        c = (lambda v: num(v)) if user else _pct
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{c(x1)}" y1="{c(y1)}" x2="{c(x2)}" y2="{c(y2)}"{units}>'
            + "".join(_stop(s) for s in stops) + "</linearGradient>")
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        gid = self._gid("r")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        c = (lambda v: num(v)) if user else _pct
        focus = ""
        if fx is not None:
            focus = f' fx="{c(fx)}" fy="{c(fy)}"'
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{c(cx)}" cy="{c(cy)}" r="{c(r)}"{focus}{units}>'
            + "".join(_stop(s) for s in stops) + "</radialGradient>")
        return f"url(#{gid})"

    # -- grouping
    def group(self, **kw):
        self.body.append(f"<g{_attrs(kw)}>")
        self._stack.append("g")
        return self

    def end(self):
        self._stack.pop()
        self.body.append("</g>")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()

    # -- shapes
    def rect(self, x, y, w, h, r=0, **kw):
        rr = {"rx": r, "ry": r} if r else {}
        self.body.append(f"<rect{_attrs(dict(x=x, y=y, width=w, height=h, **rr, **kw))}/>")

    def circle(self, cx, cy, r, **kw):
        self.body.append(f"<circle{_attrs(dict(cx=cx, cy=cy, r=r, **kw))}/>")

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.body.append(f"<ellipse{_attrs(dict(cx=cx, cy=cy, rx=rx, ry=ry, **kw))}/>")

    def line(self, x1, y1, x2, y2, **kw):
        self.body.append(f"<line{_attrs(dict(x1=x1, y1=y1, x2=x2, y2=y2, **kw))}/>")

    def polygon(self, pts, **kw):
        self.body.append(f"<polygon{_attrs(dict(points=pts_text(pts), **kw))}/>")

    def polyline(self, pts, **kw):
        self.body.append(f"<polyline{_attrs(dict(points=pts_text(pts), **kw))}/>")

    def path(self, d, **kw):
        self.body.append(f"<path{_attrs(dict(d=d, **kw))}/>")

    def raw(self, text):
        self.body.append(text)

    def text(self):
        assert not self._stack, "unclosed group"
        vb = f"{num(self.vb_x)} {num(self.vb_y)} {num(self.w)} {num(self.h)}"
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{num(self.px_w)}" '
                f'height="{num(self.px_h)}" viewBox="{vb}">')
        defs = ("<defs>" + "".join(self.defs) + "</defs>") if self.defs else ""
        return head + "\n" + (defs + "\n" if defs else "") + "\n".join(self.body) + "\n</svg>\n"


def _pct(v):
    # nanosvg reads a bare number in bounding-box units as pixels; a
    # percentage is understood by every renderer.
    return num(v * 100) + "%"


def _stop(s):
    off, col = s[0], s[1]
    op = s[2] if len(s) > 2 else None
    o = f' stop-opacity="{num(op)}"' if op is not None and op != 1 else ""
    return f'<stop offset="{num(off)}" stop-color="{col}"{o}/>'


def pts_text(pts):
    return " ".join(f"{num(x)},{num(y)}" for x, y in pts)


# ---------------------------------------------------------------- geometry

def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_poly_path(pts, r):
    """Closed polygon with every corner rounded by radius r (quadratic joins)."""
    n = len(pts)
    d = []
    for i in range(n):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % n]
        a = _toward(p1, p0, r)
        b = _toward(p1, p2, r)
        d.append(("M" if i == 0 else "L") + f"{num(a[0])} {num(a[1])}")
        d.append(f"Q{num(p1[0])} {num(p1[1])} {num(b[0])} {num(b[1])}")
    return " ".join(d) + " Z"


def _toward(p, q, r):
    dx, dy = q[0] - p[0], q[1] - p[1]
    length = math.hypot(dx, dy) or 1
    t = min(r, length / 2) / length
    return (p[0] + dx * t, p[1] + dy * t)


def rot(x, y, deg, cx=0, cy=0):
    a = math.radians(deg)
    dx, dy = x - cx, y - cy
    return (cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a))


def arc_sector_path(cx, cy, r_out, r_in, a0, a1):
    """Ring sector between angles a0..a1 (degrees, clockwise from 12 o'clock)."""
    def pt(r, a):
        t = math.radians(a - 90)
        return (cx + r * math.cos(t), cy + r * math.sin(t))
    large = 1 if (a1 - a0) > 180 else 0
    p0, p1 = pt(r_out, a0), pt(r_out, a1)
    if r_in <= 0:
        return (f"M{num(cx)} {num(cy)} L{num(p0[0])} {num(p0[1])} "
                f"A{num(r_out)} {num(r_out)} 0 {large} 1 {num(p1[0])} {num(p1[1])} Z")
    q1, q0 = pt(r_in, a1), pt(r_in, a0)
    return (f"M{num(p0[0])} {num(p0[1])} A{num(r_out)} {num(r_out)} 0 {large} 1 {num(p1[0])} {num(p1[1])} "
            f"L{num(q1[0])} {num(q1[1])} A{num(r_in)} {num(r_in)} 0 {large} 0 {num(q0[0])} {num(q0[1])} Z")


def soft_shadow(svg, shape, layers=4, spread=6.0, opacity=0.22, colour="#000000"):
    """Fake a blurred drop shadow (no filters in nanosvg): a few widening,
    fading copies of a shape. `shape(grow)` draws the shape grown by `grow`
    with the paint given in the keyword arguments it receives."""
    for i in range(layers, 0, -1):
        grow = spread * i / layers
        shape(grow, fill=colour, opacity=opacity / layers * 1.6 if i > 1 else opacity)


def embed(dst, src, transform, prefix):
    """Draw picture `src` inside `dst` under `transform` (nanosvg has no
    <use> or nested <svg>). Gradient ids are prefixed so they cannot clash."""
    import re
    ren = lambda t: re.sub(r'(id="|url\(#)', lambda m: m.group(1) + prefix, t)
    dst.defs.extend(ren(d) for d in src.defs)
    dst.body.append(f'<g transform="{transform}">')
    dst.body.extend(ren(b) for b in src.body)
    dst.body.append("</g>")
