"""Player icons (twelve friendly animals), avatars (six characters) and the
emoji bubbles."""

from palette import INK
from svgkit import Svg, darken, lighten, num, star_points

OUT = 5  # outline width used on every face

# ---------------------------------------------------------------- shared features


def eyes(svg, cx, cy, gap, r=8, look=(0, 0)):
    for sx in (-1, 1):
        x = cx + sx * gap
        svg.ellipse(x, cy, r, r * 1.2, fill=INK)
        svg.circle(x - r * 0.3 + look[0], cy - r * 0.45 + look[1], r * 0.38, fill="#ffffff")


def cheeks(svg, cx, cy, gap, r=9):
    for sx in (-1, 1):
        svg.ellipse(cx + sx * gap, cy, r, r * 0.6, fill="#ff7aa0", opacity=0.45)


def smile(svg, cx, cy, w, depth=8, width=4.5):
    svg.path(f"M{num(cx - w)} {num(cy)} Q{num(cx - w / 2)} {num(cy + depth)} {num(cx)} {num(cy)} "
             f"Q{num(cx + w / 2)} {num(cy + depth)} {num(cx + w)} {num(cy)}",
             fill="none", stroke=INK, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")


def _frame(svg, top, bottom):
    svg.circle(101, 105, 94, fill="#000000", opacity=0.2)
    bg = svg.linear([(0, top), (1, bottom)], 0, 0, 0, 1)
    svg.circle(100, 100, 94, fill=bg, stroke=INK, stroke_width=6)
    svg.circle(100, 100, 86, fill="none", stroke="#ffffff", stroke_width=3, opacity=0.55)
    svg.path("M40 52 A76 76 0 0 1 98 22", fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round",
             opacity=0.35)


# ---------------------------------------------------------------- the twelve animals

def cat(svg):
    fur, inner = "#ff9f43", "#ffb8c6"
    for sx in (-1, 1):
        svg.polygon([(100 + sx * 58, 92), (100 + sx * 56, 30), (100 + sx * 16, 62)], fill=fur, stroke=INK,
                    stroke_width=OUT, stroke_linejoin="round")
        svg.polygon([(100 + sx * 50, 80), (100 + sx * 50, 44), (100 + sx * 26, 64)], fill=inner)
    svg.ellipse(100, 110, 62, 54, fill=fur, stroke=INK, stroke_width=OUT)
    for sx in (-1, 1):
        svg.path(f"M{100 + sx * 14} 62 L{100 + sx * 10} 80", stroke="#d9731a", stroke_width=5, stroke_linecap="round")
    svg.ellipse(100, 130, 30, 20, fill="#fff3e0")
    eyes(svg, 100, 104, 24, r=8)
    svg.polygon([(92, 122), (108, 122), (100, 131)], fill="#ff6b8a", stroke=INK, stroke_width=3, stroke_linejoin="round")
    smile(svg, 100, 133, 11, depth=7, width=4)
    for sx in (-1, 1):
        for dy in (-5, 5):
            svg.line(100 + sx * 34, 128 + dy, 100 + sx * 60, 124 + dy * 2, stroke=INK, stroke_width=2.5,
                     stroke_linecap="round")
    cheeks(svg, 100, 124, 40)


def dog(svg):
    fur = "#c98b55"
    svg.ellipse(100, 108, 60, 56, fill=fur, stroke=INK, stroke_width=OUT)
    for sx in (-1, 1):
        svg.ellipse(100 + sx * 58, 102, 18, 36, fill="#7a4a26", stroke=INK, stroke_width=OUT,
                    transform=f"rotate({sx * -18} {100 + sx * 58} 102)")
    svg.ellipse(122, 92, 16, 14, fill="#f2d2a9")
    svg.ellipse(100, 132, 32, 24, fill="#f2d2a9")
    eyes(svg, 100, 98, 22, r=8)
    svg.ellipse(100, 120, 12, 8.5, fill=INK)
    svg.ellipse(97, 117, 4, 2.5, fill="#ffffff", opacity=0.7)
    svg.path("M100 128 L100 136", stroke=INK, stroke_width=4, stroke_linecap="round")
    svg.path("M92 140 Q100 158 108 140 Z", fill="#ff6b8a", stroke=INK, stroke_width=3.5, stroke_linejoin="round")
    smile(svg, 100, 136, 14, depth=6, width=4)


def fox(svg):
    fur = "#ff7a2e"
    for sx in (-1, 1):
        svg.polygon([(100 + sx * 62, 96), (100 + sx * 58, 26), (100 + sx * 18, 66)], fill=fur, stroke=INK,
                    stroke_width=OUT, stroke_linejoin="round")
        svg.polygon([(100 + sx * 52, 82), (100 + sx * 52, 42), (100 + sx * 28, 66)], fill="#3b2a2a")
    svg.path("M38 100 Q40 58 100 56 Q160 58 162 100 Q160 150 100 160 Q40 150 38 100 Z", fill=fur, stroke=INK,
             stroke_width=OUT)
    svg.path("M44 110 Q70 112 100 146 Q130 112 156 110 Q150 150 100 160 Q50 150 44 110 Z", fill="#fff6ee")
    eyes(svg, 100, 104, 24, r=7.5)
    svg.ellipse(100, 138, 9, 7, fill=INK)
    cheeks(svg, 100, 124, 42, r=8)


def panda(svg):
    for sx in (-1, 1):
        svg.circle(100 + sx * 48, 62, 20, fill=INK)
    svg.ellipse(100, 108, 62, 56, fill="#ffffff", stroke=INK, stroke_width=OUT)
    for sx in (-1, 1):
        svg.ellipse(100 + sx * 24, 102, 15, 20, fill=INK, transform=f"rotate({sx * 30} {100 + sx * 24} 102)")
        svg.circle(100 + sx * 24, 100, 6, fill="#ffffff")
        svg.circle(100 + sx * 24 + 1, 101, 3.5, fill=INK)
    svg.ellipse(100, 124, 10, 7, fill=INK)
    smile(svg, 100, 132, 10, depth=6, width=4)
    cheeks(svg, 100, 128, 42)


def owl(svg):
    body = "#8d6e63"
    svg.path("M44 66 L52 36 L72 58 Q100 50 128 58 L148 36 L156 66 Q166 100 156 130 Q140 162 100 164 "
             "Q60 162 44 130 Q34 100 44 66 Z", fill=body, stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    svg.ellipse(100, 140, 34, 22, fill="#d7c2a8")
    for sx in (-1, 1):
        svg.circle(100 + sx * 26, 96, 23, fill="#ffd23f", stroke=INK, stroke_width=4)
        svg.circle(100 + sx * 26, 96, 12, fill=INK)
        svg.circle(100 + sx * 26 - 4, 91, 4.5, fill="#ffffff")
    svg.polygon([(90, 114), (110, 114), (100, 132)], fill="#ff9f1a", stroke=INK, stroke_width=3.5,
                stroke_linejoin="round")
    for (x, y) in ((84, 146), (100, 150), (116, 146)):
        svg.path(f"M{x - 5} {y} Q{x} {y + 6} {x + 5} {y}", fill="none", stroke="#a1887f", stroke_width=3)


def frog(svg):
    skin = "#5fd16a"
    for sx in (-1, 1):
        svg.circle(100 + sx * 34, 70, 24, fill=skin, stroke=INK, stroke_width=OUT)
    svg.ellipse(100, 116, 70, 48, fill=skin, stroke=INK, stroke_width=OUT)
    for sx in (-1, 1):
        svg.circle(100 + sx * 34, 70, 19, fill="#5fd16a")
        svg.circle(100 + sx * 34, 70, 13, fill="#ffffff", stroke=INK, stroke_width=3)
        svg.circle(100 + sx * 34 + 2, 72, 7, fill=INK)
        svg.circle(100 + sx * 34 - 1, 68, 2.5, fill="#ffffff")
    svg.ellipse(100, 136, 40, 16, fill="#bff0c0", opacity=0.6)
    svg.path("M62 118 Q100 150 138 118", fill="none", stroke=INK, stroke_width=5, stroke_linecap="round")
    for sx in (-1, 1):
        svg.circle(100 + sx * 8, 100, 2.5, fill=INK)
    cheeks(svg, 100, 122, 50, r=10)


def lion(svg):
    mane = "#b8621b"
    svg.polygon(star_points(100, 104, 84, 66, n=14), fill=mane, stroke=INK, stroke_width=OUT, stroke_linejoin="round")
    svg.circle(100, 104, 64, fill="#d9822b")
    for sx in (-1, 1):
        svg.circle(100 + sx * 40, 60, 14, fill="#ffc35a", stroke=INK, stroke_width=4)
    svg.ellipse(100, 108, 52, 48, fill="#ffc35a", stroke=INK, stroke_width=OUT)
    svg.ellipse(100, 130, 28, 18, fill="#fff0c8")
    eyes(svg, 100, 100, 20, r=7.5)
    svg.path("M90 118 L110 118 L100 128 Z", fill="#6b3f1d", stroke=INK, stroke_width=3, stroke_linejoin="round")
    smile(svg, 100, 132, 11, depth=6, width=4)
    for sx in (-1, 1):
        for (dx, dy) in ((14, -2), (20, 4), (12, 6)):
            svg.circle(100 + sx * dx, 130 + dy, 1.8, fill="#8a5a2b")


def bear(svg):
    fur = "#8b5a2b"
    for sx in (-1, 1):
        svg.circle(100 + sx * 46, 62, 20, fill=fur, stroke=INK, stroke_width=OUT)
        svg.circle(100 + sx * 46, 62, 10, fill="#d7a56f")
    svg.ellipse(100, 110, 62, 56, fill=fur, stroke=INK, stroke_width=OUT)
    svg.ellipse(100, 130, 30, 22, fill="#d7a56f")
    eyes(svg, 100, 100, 24, r=7.5)
    svg.ellipse(100, 122, 11, 8, fill=INK)
    smile(svg, 100, 134, 10, depth=6, width=4)
    cheeks(svg, 100, 120, 42)


def rabbit(svg):
    fur = "#f1f1f6"
    for sx in (-1, 1):
        svg.ellipse(100 + sx * 26, 46, 15, 40, fill=fur, stroke=INK, stroke_width=OUT,
                    transform=f"rotate({sx * 10} {100 + sx * 26} 46)")
        svg.ellipse(100 + sx * 26, 48, 7, 28, fill="#ffb8c6", transform=f"rotate({sx * 10} {100 + sx * 26} 48)")
    svg.ellipse(100, 118, 56, 50, fill=fur, stroke=INK, stroke_width=OUT)
    eyes(svg, 100, 110, 22, r=7.5)
    svg.ellipse(100, 128, 7, 5, fill="#ff7aa0")
    svg.path("M100 133 L100 138", stroke=INK, stroke_width=3.5, stroke_linecap="round")
    smile(svg, 100, 138, 9, depth=5, width=3.5)
    svg.rect(94, 141, 12, 11, r=2, fill="#ffffff", stroke=INK, stroke_width=2.5)
    svg.line(100, 141, 100, 152, stroke=INK, stroke_width=2)
    cheeks(svg, 100, 130, 36)


def penguin(svg):
    svg.ellipse(100, 108, 62, 62, fill="#2e3350", stroke=INK, stroke_width=OUT)
    svg.path("M100 78 Q116 58 136 74 Q154 94 146 126 Q136 160 100 162 Q64 160 54 126 Q46 94 64 74 Q84 58 100 78 Z",
             fill="#ffffff")
    eyes(svg, 100, 104, 20, r=7.5)
    svg.path("M86 120 Q100 114 114 120 Q100 136 86 120 Z", fill="#ffa31a", stroke=INK, stroke_width=3.5,
             stroke_linejoin="round")
    cheeks(svg, 100, 126, 36)


def tiger(svg):
    fur = "#ff9326"
    for sx in (-1, 1):
        svg.circle(100 + sx * 48, 62, 18, fill=fur, stroke=INK, stroke_width=OUT)
        svg.circle(100 + sx * 48, 62, 8, fill="#fff3e0")
    svg.ellipse(100, 110, 64, 56, fill=fur, stroke=INK, stroke_width=OUT)
    for d in ("M100 56 L100 74", "M88 58 L92 72", "M112 58 L108 72",
              "M38 100 L58 104", "M40 116 L58 114", "M162 100 L142 104", "M160 116 L142 114"):
        svg.path(d, stroke=INK, stroke_width=5, stroke_linecap="round")
    svg.ellipse(100, 132, 32, 22, fill="#fff3e0")
    eyes(svg, 100, 100, 24, r=7.5)
    svg.path("M91 120 L109 120 L100 129 Z", fill="#ff6b8a", stroke=INK, stroke_width=3, stroke_linejoin="round")
    smile(svg, 100, 133, 11, depth=6, width=4)


def koala(svg):
    fur = "#a3acbf"
    for sx in (-1, 1):
        svg.circle(100 + sx * 54, 72, 28, fill=fur, stroke=INK, stroke_width=OUT)
        svg.circle(100 + sx * 54, 74, 16, fill="#e6e9f2")
    svg.ellipse(100, 112, 58, 54, fill=fur, stroke=INK, stroke_width=OUT)
    eyes(svg, 100, 102, 26, r=7)
    svg.ellipse(100, 122, 14, 18, fill="#3b3f55", stroke=INK, stroke_width=3)
    svg.ellipse(96, 114, 4, 5, fill="#ffffff", opacity=0.5)
    smile(svg, 100, 144, 8, depth=5, width=3.5)
    cheeks(svg, 100, 130, 40)


ANIMALS = [
    ("cat", cat, "#ffe3b3", "#ffb26b"), ("dog", dog, "#d8f1ff", "#7cc0ff"), ("fox", fox, "#e3ffd1", "#8fdc6b"),
    ("panda", panda, "#d9fbe8", "#5fd19a"), ("owl", owl, "#f1e3ff", "#b48cff"), ("frog", frog, "#fff6b3", "#ffd23f"),
    ("lion", lion, "#ffe0e0", "#ff8f8f"), ("bear", bear, "#e0f0ff", "#5aa7ff"), ("rabbit", rabbit, "#ffe0f0", "#ff8fc6"),
    ("penguin", penguin, "#d6f5ff", "#47c1e8"), ("tiger", tiger, "#eef7d6", "#9cc94a"),
    ("koala", koala, "#fff0d6", "#ffb347"),
]


def player_icon(index):
    name, draw, top, bottom = ANIMALS[index]
    svg = Svg(200, 200, 220, 220)
    _frame(svg, top, bottom)
    draw(svg)
    return svg


# ---------------------------------------------------------------- avatars

def _avatar_card(svg, top, bottom):
    svg.rect(8, 14, 284, 284, r=48, fill="#000000", opacity=0.2)
    bg = svg.linear([(0, top), (1, bottom)], 0, 0, 0, 1)
    svg.rect(6, 6, 288, 288, r=48, fill=bg, stroke=INK, stroke_width=7)
    for (x, y, r) in ((56, 60, 10), (250, 90, 7), (236, 40, 5), (44, 150, 6)):
        svg.polygon(star_points(x, y, r, r * 0.4), fill="#ffffff", opacity=0.45)


def _shoulders(svg, colour, y=236, w=110):
    svg.path(f"M{150 - w} 292 Q{150 - w} {y} 150 {y} Q{150 + w} {y} {150 + w} 292 Z", fill=colour, stroke=INK,
             stroke_width=6, stroke_linejoin="round")


def robot(svg):
    _shoulders(svg, "#9aa6c0")
    svg.rect(126, 208, 48, 34, fill="#7d8aa3", stroke=INK, stroke_width=6)
    svg.line(150, 72, 150, 44, stroke=INK, stroke_width=7)
    svg.circle(150, 40, 13, fill="#ff4766", stroke=INK, stroke_width=5)
    svg.rect(70, 70, 160, 140, r=34, fill="#dfe5f0", stroke=INK, stroke_width=7)
    svg.rect(88, 92, 124, 80, r=24, fill="#23263a")
    for sx in (-1, 1):
        svg.circle(150 + sx * 32, 126, 15, fill="#6bffb0")
        svg.circle(150 + sx * 32 - 4, 121, 5, fill="#ffffff")
    svg.path("M130 152 Q150 166 170 152", fill="none", stroke="#6bffb0", stroke_width=6, stroke_linecap="round")
    for sx in (-1, 1):
        svg.rect(150 + sx * 92 - 12, 112, 24, 52, r=10, fill="#9aa6c0", stroke=INK, stroke_width=6)
    svg.circle(120, 262, 10, fill="#ffc21a", stroke=INK, stroke_width=4)
    svg.circle(180, 262, 10, fill="#22b04e", stroke=INK, stroke_width=4)


def alien(svg):
    _shoulders(svg, "#7b4de0")
    svg.path("M104 250 L150 232 L196 250", fill="none", stroke="#ffc21a", stroke_width=8, stroke_linecap="round")
    for sx in (-1, 1):
        svg.path(f"M{150 + sx * 30} 70 Q{150 + sx * 44} 40 {150 + sx * 56} 34", fill="none", stroke=INK,
                 stroke_width=6, stroke_linecap="round")
        svg.circle(150 + sx * 58, 32, 11, fill="#ffd23f", stroke=INK, stroke_width=5)
    svg.path("M150 62 Q232 62 228 140 Q222 210 150 228 Q78 210 72 140 Q68 62 150 62 Z", fill="#7be36b",
             stroke=INK, stroke_width=7)
    for sx in (-1, 1):
        svg.ellipse(150 + sx * 36, 136, 24, 32, fill=INK, transform=f"rotate({sx * -25} {150 + sx * 36} 136)")
        svg.ellipse(150 + sx * 36 - 6, 124, 8, 10, fill="#ffffff", opacity=0.9)
    smile(svg, 150, 186, 14, depth=8, width=5)
    cheeks(svg, 150, 176, 56, r=11)


def astronaut(svg):
    _shoulders(svg, "#f1f3f8")
    svg.rect(122, 246, 56, 30, r=8, fill="#3d8bfd", stroke=INK, stroke_width=5)
    svg.circle(138, 261, 5, fill="#ff4766")
    svg.circle(162, 261, 5, fill="#ffc21a")
    svg.circle(150, 136, 92, fill="#f1f3f8", stroke=INK, stroke_width=7)
    visor = svg.linear([(0, "#5b8cff"), (0.6, "#23266b"), (1, "#10123a")], 0, 0, 0.4, 1)
    svg.rect(84, 86, 132, 104, r=48, fill=visor, stroke=INK, stroke_width=6)
    svg.path("M104 112 Q112 96 132 94", fill="none", stroke="#ffffff", stroke_width=8, stroke_linecap="round",
             opacity=0.8)
    svg.circle(188, 164, 6, fill="#ffffff", opacity=0.6)
    for sx in (-1, 1):
        svg.rect(150 + sx * 92 - 10, 120, 20, 40, r=8, fill="#c9d2e0", stroke=INK, stroke_width=5)


def ninja(svg):
    _shoulders(svg, "#23263a")
    svg.path("M212 104 Q252 110 262 150 M212 112 Q244 132 246 168", fill="none", stroke="#e8333a",
             stroke_width=12, stroke_linecap="round")
    svg.circle(150, 136, 84, fill="#2e3350", stroke=INK, stroke_width=7)
    svg.rect(78, 112, 144, 52, r=24, fill="#ffd7a8", stroke=INK, stroke_width=5)
    svg.rect(66, 92, 168, 20, r=6, fill="#e8333a", stroke=INK, stroke_width=5)
    for sx in (-1, 1):
        svg.path(f"M{150 + sx * 46} 128 Q{150 + sx * 30} 124 {150 + sx * 14} 132", fill="none", stroke=INK,
                 stroke_width=5, stroke_linecap="round")
        svg.ellipse(150 + sx * 30, 142, 8, 10, fill=INK)
        svg.circle(150 + sx * 30 - 3, 138, 3, fill="#ffffff")


def wizard(svg):
    _shoulders(svg, "#5b3fd6")
    svg.circle(150, 140, 62, fill="#ffd7a8", stroke=INK, stroke_width=6)
    svg.path("M90 150 Q96 250 150 262 Q204 250 210 150 Q190 176 150 176 Q110 176 90 150 Z", fill="#ffffff",
             stroke=INK, stroke_width=6, stroke_linejoin="round")
    svg.path("M126 182 Q150 168 174 182", fill="none", stroke=INK, stroke_width=5, stroke_linecap="round")
    eyes(svg, 150, 138, 24, r=8)
    svg.ellipse(150, 158, 12, 10, fill="#ffb38a", stroke=INK, stroke_width=4)
    svg.path("M60 104 Q150 76 240 104 Q240 118 150 116 Q60 118 60 104 Z", fill="#3b2a9e", stroke=INK,
             stroke_width=6, stroke_linejoin="round")
    svg.path("M92 104 Q118 60 150 18 Q166 50 200 98 Q150 90 92 104 Z", fill="#5b3fd6", stroke=INK,
             stroke_width=6, stroke_linejoin="round")
    svg.polygon(star_points(150, 70, 14, 6), fill="#ffd23f", stroke=INK, stroke_width=3)
    svg.polygon(star_points(124, 92, 7, 3), fill="#ffd23f")
    svg.polygon(star_points(176, 88, 6, 2.5), fill="#ffd23f")


def pirate(svg):
    _shoulders(svg, "#e8333a")
    for k in range(3):
        svg.line(104 + k * 30, 244 + abs(1 - k) * 4, 120 + k * 30, 292, stroke="#ffffff", stroke_width=8,
                 opacity=0.9)
    svg.circle(150, 146, 70, fill="#f2b98a", stroke=INK, stroke_width=6)
    svg.path("M78 128 Q82 66 150 62 Q218 66 222 128 Q150 104 78 128 Z", fill="#1d2b53", stroke=INK,
             stroke_width=6, stroke_linejoin="round")
    for (x, y) in ((118, 90), (150, 80), (182, 90)):
        svg.circle(x, y, 6, fill="#ffffff")
    svg.path("M214 110 L240 96 L236 124 Z", fill="#1d2b53", stroke=INK, stroke_width=5, stroke_linejoin="round")
    svg.path("M84 124 L216 150", stroke=INK, stroke_width=5)
    svg.ellipse(176, 146, 20, 17, fill=INK)
    svg.ellipse(124, 148, 8, 10, fill=INK)
    svg.circle(121, 144, 3, fill="#ffffff")
    svg.path("M112 184 Q150 214 188 184", fill="none", stroke=INK, stroke_width=6, stroke_linecap="round")
    svg.ellipse(150, 166, 10, 8, fill="#e59c6c")
    svg.circle(212, 176, 7, fill="none", stroke="#ffc21a", stroke_width=4)


AVATARS = [("robot", robot, "#d8f1ff", "#5aa7ff"), ("alien", alien, "#ecdcff", "#9b6bff"),
           ("astronaut", astronaut, "#1b2456", "#3b2a9e"), ("ninja", ninja, "#ffe0e0", "#ff8f8f"),
           ("wizard", wizard, "#fff6c8", "#ffc933"), ("pirate", pirate, "#d6fff0", "#3fcf9a")]


def avatar(index):
    name, draw, top, bottom = AVATARS[index]
    svg = Svg(300, 300, 300, 300)
    _avatar_card(svg, top, bottom)
    draw(svg)
    return svg


# ---------------------------------------------------------------- emoji bubbles

def _face(svg, colour="#ffd23f", shade="#f5a400"):
    paint = svg.radial([(0, lighten(colour, 0.35)), (0.7, colour), (1, shade)], 0.42, 0.38, 0.65)
    svg.circle(80, 70, 46, fill=paint, stroke=INK, stroke_width=4.5)


def happy(svg):
    _face(svg)
    for sx in (-1, 1):
        svg.path(f"M{80 + sx * 17 - 8} 62 Q{80 + sx * 17} 52 {80 + sx * 17 + 8} 62", fill="none", stroke=INK,
                 stroke_width=5, stroke_linecap="round")
    svg.path("M56 78 Q80 108 104 78 Z", fill="#7a1f2b", stroke=INK, stroke_width=4.5, stroke_linejoin="round")
    svg.path("M66 92 Q80 100 94 92 Q80 86 66 92 Z", fill="#ff6b8a")
    cheeks(svg, 80, 80, 32, r=8)


def laugh(svg):
    _face(svg)
    for sx in (-1, 1):
        x = 80 + sx * 18
        svg.path(f"M{x - sx * 8} 52 L{x + sx * 6} 60 L{x - sx * 8} 68", fill="none", stroke=INK, stroke_width=5,
                 stroke_linecap="round", stroke_linejoin="round")
        svg.path(f"M{80 + sx * 40} 62 Q{80 + sx * 52} 76 {80 + sx * 44} 86 Q{80 + sx * 34} 78 {80 + sx * 40} 62 Z",
                 fill="#7cc8ff", stroke=INK, stroke_width=3)
    svg.path("M52 74 L108 74 Q104 110 80 110 Q56 110 52 74 Z", fill="#7a1f2b", stroke=INK, stroke_width=4.5,
             stroke_linejoin="round")
    svg.rect(58, 74, 44, 9, fill="#ffffff")
    svg.path("M66 100 Q80 92 94 100 Q80 108 66 100 Z", fill="#ff6b8a")


def angry(svg):
    _face(svg, "#ff7a45", "#d9361a")
    for sx in (-1, 1):
        svg.path(f"M{80 + sx * 30} 48 L{80 + sx * 8} 58", stroke=INK, stroke_width=6, stroke_linecap="round")
        svg.ellipse(80 + sx * 17, 66, 6, 7, fill=INK)
    svg.path("M60 96 Q80 80 100 96", fill="none", stroke=INK, stroke_width=6, stroke_linecap="round")
    svg.path("M108 30 L116 38 M116 30 L108 38", stroke="#e8333a", stroke_width=4, stroke_linecap="round")


def sad(svg):
    _face(svg, "#ffd23f", "#e0a000")
    for sx in (-1, 1):
        svg.path(f"M{80 + sx * 28} 52 L{80 + sx * 10} 48", stroke=INK, stroke_width=4.5, stroke_linecap="round")
        svg.ellipse(80 + sx * 17, 64, 6, 8, fill=INK)
        svg.circle(80 + sx * 17 - 2, 61, 2.2, fill="#ffffff")
    svg.path("M60 98 Q80 82 100 98", fill="none", stroke=INK, stroke_width=5, stroke_linecap="round")
    svg.path("M62 72 Q70 88 62 96 Q54 88 62 72 Z", fill="#7cc8ff", stroke=INK, stroke_width=3)


def love(svg):
    _face(svg)
    for sx in (-1, 1):
        x = 80 + sx * 18
        svg.path(f"M{x} 72 C{x - 16} 62 {x - 12} 48 {x - 5} 50 C{x - 2} 50 {x} 53 {x} 56 "
                 f"C{x} 53 {x + 2} 50 {x + 5} 50 C{x + 12} 48 {x + 16} 62 {x} 72 Z",
                 fill="#ff3b5c", stroke=INK, stroke_width=3.5, stroke_linejoin="round")
    svg.path("M60 84 Q80 104 100 84", fill="none", stroke=INK, stroke_width=5, stroke_linecap="round")
    cheeks(svg, 80, 84, 32, r=8)


def wow(svg):
    _face(svg)
    for sx in (-1, 1):
        svg.path(f"M{80 + sx * 26} 44 Q{80 + sx * 18} 38 {80 + sx * 9} 44", fill="none", stroke=INK,
                 stroke_width=4.5, stroke_linecap="round")
        svg.circle(80 + sx * 17, 60, 9, fill="#ffffff", stroke=INK, stroke_width=3.5)
        svg.circle(80 + sx * 17, 61, 5, fill=INK)
    svg.ellipse(80, 92, 11, 14, fill="#7a1f2b", stroke=INK, stroke_width=4.5)


def thumbs(svg):
    skin = "#ffc94a"
    svg.circle(80, 70, 46, fill="#7cc0ff", stroke=INK, stroke_width=4.5)
    svg.rect(44, 62, 16, 40, r=5, fill="#3d8bfd", stroke=INK, stroke_width=4)
    svg.path("M60 64 L76 40 Q80 26 90 32 Q96 38 92 52 L88 62 L108 62 Q118 64 116 74 Q114 80 110 82 "
             "Q116 86 112 94 Q108 98 104 98 Q108 104 102 108 L66 108 Q60 106 60 100 Z",
             fill=skin, stroke=INK, stroke_width=4, stroke_linejoin="round")
    svg.path("M92 82 L110 82 M90 96 L104 96", stroke=INK, stroke_width=3, stroke_linecap="round")
    svg.path("M74 46 Q80 38 86 38", fill="none", stroke="#ffffff", stroke_width=3, stroke_linecap="round",
             opacity=0.7)


def cool(svg):
    _face(svg)
    svg.path("M40 56 L120 56 L116 64 Q112 80 96 78 Q86 76 84 64 L76 64 Q74 76 64 78 Q48 80 44 64 Z",
             fill="#23263a", stroke=INK, stroke_width=3.5, stroke_linejoin="round")
    svg.path("M50 62 L60 62 M92 62 L102 62", stroke="#ffffff", stroke_width=3, stroke_linecap="round", opacity=0.7)
    svg.path("M64 94 Q84 104 100 88", fill="none", stroke=INK, stroke_width=5, stroke_linecap="round")


EMOJI = {"happy": happy, "laugh": laugh, "angry": angry, "sad": sad, "love": love, "wow": wow,
         "thumbs": thumbs, "cool": cool}


def emoji_bubble(name):
    """A speech bubble (tail at the lower left, towards the sender's seat)
    holding one emoji."""
    svg = Svg(160, 150, 180, 169)
    bubble = ("M30 8 L130 8 Q152 8 152 30 L152 110 Q152 132 130 132 L56 132 L26 148 L34 132 L30 132 "
              "Q8 132 8 110 L8 30 Q8 8 30 8 Z")
    svg.path(bubble, fill="#000000", opacity=0.18, transform="translate(2 4)")
    svg.path(bubble, fill="#ffffff", stroke=INK, stroke_width=5, stroke_linejoin="round")
    EMOJI[name](svg)
    return svg


def all_pictures():
    out = {}
    for i in range(len(ANIMALS)):
        out[f"icons/{i + 1}"] = player_icon(i)
    for i in range(len(AVATARS)):
        out[f"avatars/{i + 1}"] = avatar(i)
    for name in EMOJI:
        out[f"emoji/{name}"] = emoji_bubble(name)
    return out
