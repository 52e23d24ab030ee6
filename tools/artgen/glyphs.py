"""Digits drawn as strokes, for numbers that belong to the picture itself
(badges, board squares, wheel amounts). nanosvg cannot draw <text>, so every
digit is a centre-line path in a 10 x 16 box, stroked with round caps."""

from svgkit import num

DIGIT_W, DIGIT_H = 10.0, 16.0

DIGITS = {
    "0": "M5 0 C1.6 0 0 3.4 0 8 C0 12.6 1.6 16 5 16 C8.4 16 10 12.6 10 8 C10 3.4 8.4 0 5 0 Z",
    "1": "M1.8 3.4 L6 0 L6 16",
    "2": "M0.6 3.9 C1.1 1.4 2.9 0 5.2 0 C7.9 0 9.6 1.8 9.6 4.3 C9.6 6.6 8.1 8.1 6.2 9.8 L0.4 16 L9.8 16",
    "3": "M0.7 2.6 C1.7 0.9 3.2 0 5.1 0 C7.7 0 9.4 1.6 9.4 3.9 C9.4 6.2 7.6 7.6 5 7.6 "
         "C7.9 7.6 10 9.3 10 11.9 C10 14.5 7.9 16 5.1 16 C3 16 1.2 15.1 0.3 13.4",
    "4": "M7.4 16 L7.4 0 L0 11 L10 11",
    "5": "M9.2 0 L1.6 0 L0.8 7.2 C2 6.2 3.4 5.8 5 5.8 C8 5.8 10 7.9 10 10.9 "
         "C10 14 7.8 16 4.9 16 C2.9 16 1.1 15.1 0.2 13.5",
    "6": "M8.8 1.3 C7.9 0.4 6.7 0 5.4 0 C2 0 0 3.4 0 8.6 C0 13.4 2 16 5.1 16 "
         "C8 16 10 13.9 10 10.9 C10 8 8 6.1 5.2 6.1 C2.7 6.1 0.7 7.6 0.1 9.9",
    "7": "M0 0 L10 0 L3.8 16",
    "8": "M5 7.4 C2.6 7.4 1 6 1 3.8 C1 1.5 2.7 0 5 0 C7.3 0 9 1.5 9 3.8 C9 6 7.4 7.4 5 7.4 "
         "C2.2 7.4 0 9.2 0 11.8 C0 14.3 2.1 16 5 16 C7.9 16 10 14.3 10 11.8 C10 9.2 7.8 7.4 5 7.4 Z",
    "9": "M1.2 14.7 C2.1 15.6 3.3 16 4.6 16 C8 16 10 12.6 10 7.4 C10 2.6 8 0 4.9 0 "
         "C2 0 0 2.1 0 5.1 C0 8 2 9.9 4.8 9.9 C7.3 9.9 9.3 8.4 9.9 6.1",
}

# A few capitals for the logo, on the same 10 x 16 grid.
LETTERS = {
    "L": "M0.5 0 L0.5 16 L9.5 16",
    "U": "M0.5 0 L0.5 10.5 C0.5 14 2.5 16 5 16 C7.5 16 9.5 14 9.5 10.5 L9.5 0",
    "D": "M0.5 0 L0.5 16 L4 16 C8 16 10 12.8 10 8 C10 3.2 8 0 4 0 Z",
    "O": DIGITS["0"],
}

ADVANCE = 13.0  # digit width plus spacing, in glyph units


def number_width(text, height):
    k = height / DIGIT_H
    return (len(text) * ADVANCE - (ADVANCE - DIGIT_W)) * k


def draw_number(svg, text, cx, cy, height, colour, weight=0.16, outline=None, outline_extra=0.12):
    """Draw `text` (digits, or the logo's capitals) centred on (cx, cy), `height` tall.

    weight is the stroke width as a fraction of the height; outline, when
    given, is a contrasting colour laid under the digits so they read on any
    background."""
    k = height / DIGIT_H
    total = number_width(text, height)
    x0 = cx - total / 2
    y0 = cy - height / 2
    layers = []
    if outline:
        layers.append((outline, (weight + outline_extra) * height))
    layers.append((colour, weight * height))
    for paint, width in layers:
        for i, ch in enumerate(text):
            tx = x0 + i * ADVANCE * k
            svg.path(DIGITS.get(ch) or LETTERS[ch], fill="none", stroke=paint, stroke_width=num(width / k),
                     stroke_linecap="round", stroke_linejoin="round",
                     transform=f"translate({num(tx)} {num(y0)}) scale({num(k)})")
