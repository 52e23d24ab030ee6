"""The Ludo board's cell layout: one place for every square the match scene
puts tokens on. The board pictures are drawn from it and boards/geometry.json
is written from it, so the art and the scene cannot drift apart."""

CELL = 40          # px per cell in the 600 x 600 viewBox
GRID = 15

COLOURS = ["blue", "yellow", "green", "red"]   # the order of play

# Common track squares 1..52 in walking order, as (col, row), row 0 at the top.
TRACK = [
    (6, 13), (6, 12), (6, 11), (6, 10), (6, 9), (5, 8), (4, 8), (3, 8), (2, 8), (1, 8),
    (0, 8), (0, 7), (0, 6), (1, 6), (2, 6), (3, 6), (4, 6), (5, 6), (6, 5), (6, 4),
    (6, 3), (6, 2), (6, 1), (6, 0), (7, 0), (8, 0), (8, 1), (8, 2), (8, 3), (8, 4),
    (8, 5), (9, 6), (10, 6), (11, 6), (12, 6), (13, 6), (14, 6), (14, 7), (14, 8), (13, 8),
    (12, 8), (11, 8), (10, 8), (9, 8), (8, 9), (8, 10), (8, 11), (8, 12), (8, 13), (8, 14),
    (7, 14), (6, 14),
]

START_SQUARE = {"yellow": 1, "green": 14, "red": 27, "blue": 40}
STAR_SQUARES = [9, 22, 35, 48]

# Home columns, first square after leaving the track to the last before the centre.
HOME_COLUMN = {
    "yellow": [(7, 13), (7, 12), (7, 11), (7, 10), (7, 9)],
    "green": [(1, 7), (2, 7), (3, 7), (4, 7), (5, 7)],
    "red": [(7, 1), (7, 2), (7, 3), (7, 4), (7, 5)],
    "blue": [(13, 7), (12, 7), (11, 7), (10, 7), (9, 7)],
}

# The track square from which each colour turns into its home column
# (it carries the entry arrow), and the direction of that turn.
HOME_ENTRY = {"yellow": ((7, 14), "up"), "green": ((0, 7), "right"),
              "red": ((7, 0), "down"), "blue": ((14, 7), "left")}

# Yards: the top-left cell of each 6 x 6 corner.
YARD_CORNER = {"green": (0, 0), "red": (9, 0), "yellow": (0, 9), "blue": (9, 9)}

# Token spots inside a yard, in px from the yard's top-left corner: the
# centres of yard cells (1,1), (4,1), (1,4), (4,4) -- the yard's quarter points.
YARD_SPOTS = [(60, 60), (180, 60), (60, 180), (180, 180)]

# Centre triangles: the side of the 3 x 3 centre each colour's triangle rests on.
CENTRE_SIDE = {"yellow": "bottom", "green": "left", "red": "top", "blue": "right"}

# Where a finished token stands: the centroid of its colour's centre triangle.
CENTRE_SPOT = {"yellow": (300, 340), "green": (260, 300), "red": (300, 260), "blue": (340, 300)}


def cell_centre(col, row):
    return (CELL * col + CELL / 2, CELL * row + CELL / 2)


def yard_spots(colour):
    cx, cy = YARD_CORNER[colour]
    return [(cx * CELL + x, cy * CELL + y) for x, y in YARD_SPOTS]


def walking_direction(square):
    """Unit step (dx, dy) from track square `square` to the next one."""
    a = TRACK[square - 1]
    b = TRACK[square % 52]
    return (max(-1, min(1, b[0] - a[0])), max(-1, min(1, b[1] - a[1])))


def geometry_json():
    """Machine-readable layout for the match scene, in the board's px
    (viewBox 0..600, y down) and, for convenience, in cells from the board's
    centre with y up (multiply by the drawn cell size in world units)."""
    def both(p):
        x, y = p
        return {"px": [x, y], "cells": [round((x - 300) / CELL, 3), round((300 - y) / CELL, 3)]}

    squares = {}
    for i, (c, r) in enumerate(TRACK, start=1):
        squares[str(i)] = both(cell_centre(c, r)) | {"cell": [c, r]}
    first_home = {"yellow": 53, "green": 59, "red": 65, "blue": 71}
    for colour, cells in HOME_COLUMN.items():
        for k, (c, r) in enumerate(cells):
            squares[str(first_home[colour] + k)] = both(cell_centre(c, r)) | {"cell": [c, r]}
        squares[str(first_home[colour] + 5)] = both(CENTRE_SPOT[colour]) | {"centre": colour}
    return {
        "viewBox": [0, 0, 600, 600],
        "cellPx": CELL,
        "note": "squares 1..52 common track in walking order; 53..58 yellow, 59..64 green, "
                "65..70 red, 71..76 blue home column, the last of each being the centre",
        "squares": dict(sorted(squares.items(), key=lambda kv: int(kv[0]))),
        "startSquare": START_SQUARE,
        "starSquares": STAR_SQUARES,
        "yardSpots": {c: [both(p) for p in yard_spots(c)] for c in COLOURS},
        "yardCorner": {c: [YARD_CORNER[c][0], YARD_CORNER[c][1]] for c in COLOURS},
    }
