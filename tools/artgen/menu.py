"""Menu pictures: the game logo and one card per way to play (the card's
label is written by the game on its lower band)."""

import math

import dice
import tokens
from glyphs import LETTERS, number_width
from palette import INK, PLAYER
from svgkit import Svg, darken, embed, lighten, num, star_points


def logo():
    svg = Svg(900, 460)
    glow = svg.radial([(0, "#ffffff", 0.5), (1, "#ffffff", 0)], 450, 230, 430, user=True)
    svg.ellipse(450, 230, 440, 220, fill=glow)
    embed(svg, dice.face("classic", 5), "translate(655 8) scale(1.7) rotate(14 50 50)", "lg")
    colours = ["red", "green", "yellow", "blue"]
    h = 190
    k = h / 16
    total = number_width("LUDO", h) + 40
    x0 = 450 - total / 2
    for i, ch in enumerate("LUDO"):
        tx = x0 + i * (13 * k + 13)
        d = LETTERS[ch]
        tr = f"translate({num(tx)} {num(150)}) scale({num(k)})"
        c = PLAYER[colours[i]]
        svg.path(d, fill="none", stroke="#000000", stroke_width=num(64 / k), stroke_linecap="round",
                 stroke_linejoin="round", opacity=0.2, transform=f"translate({num(tx + 6)} 162) scale({num(k)})")
        svg.path(d, fill="none", stroke=INK, stroke_width=num(64 / k), stroke_linecap="round",
                 stroke_linejoin="round", transform=tr)
        svg.path(d, fill="none", stroke=c["base"], stroke_width=num(44 / k), stroke_linecap="round",
                 stroke_linejoin="round", transform=tr)
        svg.path(d, fill="none", stroke=c["light"], stroke_width=num(14 / k), stroke_linecap="round",
                 stroke_linejoin="round", opacity=0.8, transform=f"translate({num(tx - 5)} 144) scale({num(k)})")
    for (x, y, r) in ((90, 90, 26), (820, 120, 20), (780, 400, 16), (130, 390, 14)):
        svg.polygon(star_points(x, y, r, r * 0.42), fill="#ffe37a", stroke=INK, stroke_width=3)
    return svg


def _mode_card(top, bottom, draw):
    svg = Svg(460, 340)
    svg.rect(10, 18, 442, 316, r=44, fill="#000000", opacity=0.22)
    bg = svg.linear([(0, top), (1, bottom)], 0, 0, 0, 1)
    svg.rect(8, 8, 444, 316, r=44, fill=bg, stroke=INK, stroke_width=6)
    svg.rect(24, 20, 412, 70, r=32, fill="#ffffff", opacity=0.2)
    draw(svg)
    svg.path("M8 236 L452 236 L452 280 Q452 324 408 324 L52 324 Q8 324 8 280 Z", fill=darken(bottom, 0.3),
             opacity=0.85)
    svg.rect(8, 8, 444, 316, r=44, fill="none", stroke=INK, stroke_width=6)
    return svg


def _tokens_row(svg, skins_colours, y, scale=1.2, prefix="m"):
    n = len(skins_colours)
    for i, (skin, colour) in enumerate(skins_colours):
        draw = {"pin": tokens.pin, "pawn": tokens.pawn, "puck": tokens.puck}[skin]
        x = 230 - (n * 100 * scale) / 2 + i * 100 * scale
        embed(svg, draw(colour), f"translate({num(x)} {num(y)}) scale({scale})", f"{prefix}{i}")


def local_card():
    return _mode_card("#7cc0ff", "#1f6fd1", lambda s: _tokens_row(
        s, [("pin", "red"), ("pin", "green"), ("pin", "yellow"), ("pin", "blue")], 70, 1.15, "lo"))


def bot_card():
    def draw(svg):
        import ui
        svg.group(transform="translate(60 50) scale(1.5)")
        ui.icon_robot(svg)
        svg.end()
        embed(svg, tokens.pin("green"), "translate(250 80) scale(1.4)", "bo")
    return _mode_card("#a6ffc8", "#1f9d52", draw)


def online_card():
    def draw(svg):
        svg.circle(230, 140, 86, fill="#7cc0ff", stroke=INK, stroke_width=6)
        svg.path("M176 90 Q200 120 186 150 Q170 170 190 200 M262 70 Q240 110 270 130 Q300 150 290 190",
                 fill="none", stroke="#22b04e", stroke_width=22, stroke_linecap="round", opacity=0.9)
        svg.ellipse(230, 140, 34, 86, fill="none", stroke=INK, stroke_width=4, opacity=0.5)
        embed(svg, tokens.pin("blue"), "translate(40 90) scale(1.2)", "on1")
        embed(svg, tokens.pin("green"), "translate(300 90) scale(1.2)", "on2")
        for r in (24, 40):
            svg.path(f"M{150 - r * 0.7} {80 - r * 0.7} A{r} {r} 0 0 1 {150 + r * 0.7} {80 - r * 0.7}", fill="none",
                     stroke="#ffffff", stroke_width=7, stroke_linecap="round")
    return _mode_card("#d6c8ff", "#6a3fd6", draw)


def challenge_card():
    def draw(svg):
        import ui
        embed(svg, ui.coin_stack(), "translate(40 70) scale(1.1)", "cs")
        svg.group(transform="translate(250 60) scale(1.3)")
        ui.icon_trophy(svg)
        svg.end()
    return _mode_card("#ffe37a", "#e08a00", draw)


def snakeladder_card():
    def draw(svg):
        for x in (110, 160):
            svg.line(x, 40, x + 60, 230, stroke=INK, stroke_width=14, stroke_linecap="round")
            svg.line(x, 40, x + 60, 230, stroke="#c9803a", stroke_width=8, stroke_linecap="round")
        for k in range(1, 6):
            t = k / 6
            svg.line(110 + 60 * t, 40 + 190 * t, 160 + 60 * t, 40 + 190 * t, stroke=INK, stroke_width=10,
                     stroke_linecap="round")
            svg.line(110 + 60 * t, 40 + 190 * t, 160 + 60 * t, 40 + 190 * t, stroke="#e9b872", stroke_width=5,
                     stroke_linecap="round")
        svg.path("M270 60 C380 60 230 150 330 170 C400 184 380 230 300 226", fill="none", stroke=INK,
                 stroke_width=30, stroke_linecap="round")
        svg.path("M270 60 C380 60 230 150 330 170 C400 184 380 230 300 226", fill="none", stroke="#5fd16a",
                 stroke_width=21, stroke_linecap="round")
        svg.ellipse(262, 60, 24, 19, fill="#5fd16a", stroke=INK, stroke_width=5)
        for s in (-1, 1):
            svg.circle(254, 60 + s * 9, 6, fill="#ffffff", stroke=INK, stroke_width=2.5)
            svg.circle(252, 60 + s * 9, 3, fill=INK)
    return _mode_card("#ffd0e0", "#e0428f", draw)


def all_pictures():
    return {"menu/logo": logo(), "menu/local": local_card(), "menu/bot": bot_card(), "menu/online": online_card(),
            "menu/challenge": challenge_card(), "menu/snakeladder": snakeladder_card()}
