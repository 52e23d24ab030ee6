"""Shop item pictures: one card per board, dice and token skin, showing the
skin itself at small size, and the frame that marks the chosen item."""

import boards
import dice
import tokens
from palette import INK
from svgkit import Svg, embed

CARD = 240


def _card(svg, top="#ffffff", bottom="#e6ebf5"):
    svg.rect(10, 16, 222, 222, r=34, fill="#000000", opacity=0.2)
    bg = svg.linear([(0, top), (1, bottom)], 0, 0, 0, 1)
    svg.rect(8, 8, 224, 224, r=34, fill=bg, stroke=INK, stroke_width=6)
    svg.rect(18, 18, 204, 60, r=26, fill="#ffffff", opacity=0.45)


def board_item(skin):
    svg = Svg(CARD, CARD)
    _card(svg)
    embed(svg, boards.draw_board(skin), "translate(30 30) scale(0.3)", f"b{skin}")
    return svg


def dice_item(skin):
    svg = Svg(CARD, CARD)
    _card(svg, "#fff6e6", "#ffe0b0")
    embed(svg, dice.face(skin, 6), "translate(26 30) scale(1.05) rotate(-10 50 50)", f"d{skin}a")
    embed(svg, dice.face(skin, 3), "translate(104 96) scale(1.05) rotate(12 50 50)", f"d{skin}b")
    return svg


def token_item(skin):
    svg = Svg(CARD, CARD)
    _card(svg, "#eef4ff", "#d2defa")
    draw = {"pin": tokens.pin, "pawn": tokens.pawn, "puck": tokens.puck}[skin]
    for k, colour in enumerate(("green", "red", "yellow", "blue")):
        x, y = 22 + (k % 2) * 98, 20 + (k // 2) * 98
        embed(svg, draw(colour), f"translate({x} {y}) scale(0.98)", f"t{skin}{k}")
    return svg


def selected_frame():
    """Laid over the chosen item of each kind."""
    svg = Svg(CARD, CARD)
    for width, op in ((20, 0.15), (13, 0.3)):
        svg.rect(8, 8, 224, 224, r=34, fill="none", stroke="#ffe37a", stroke_width=width, opacity=op)
    svg.rect(8, 8, 224, 224, r=34, fill="none", stroke="#2fb84f", stroke_width=9)
    svg.rect(8, 8, 224, 224, r=34, fill="none", stroke="#ffffff", stroke_width=2.5)
    return svg


def all_pictures():
    out = {}
    for n, skin in enumerate(boards.SKINS, start=1):
        out[f"shop/board_{n}"] = board_item(skin)
    for n, skin in enumerate(dice.SKINS, start=1):
        out[f"shop/dice_{n}"] = dice_item(skin)
    for n, skin in enumerate(tokens.SKINS, start=1):
        out[f"shop/token_{n}"] = token_item(skin)
    out["shop/selected"] = selected_frame()
    return out
