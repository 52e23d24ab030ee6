"""What each sprite shows and how big it is drawn, for assets/ART.md.

World sizes assume the board drawn 5.6 world units wide (one cell = 0.3733
units), which fits the camera's 5.7-unit visible width; UI sizes are pixels
of a 1080 x 1920 portrait canvas."""

import re

import faces
import snakeladder
import spin

CELL_U = 5.6 / 15


def _u(board_px):
    """Board px (of 600) to world units."""
    return f"{board_px * 5.6 / 600:.3g}"


RULES = [
    (r"boards/(\w+)", lambda m: (f"5.6 x 5.6 u (viewBox 600)",
                                 {"classic": "board skin 1 (shop LUDO 1): white squares, bright colours",
                                  "wood": "board skin 2 (LUDO 2): maple planks, painted colours",
                                  "night": "board skin 3 (LUDO 3): dark slate, glowing colours"}[m[1]])),
    (r"dice/(classic|wood)/(\d)", lambda m: ("0.75 x 0.75 u", f"{m[1]} dice, face {m[2]}")),
    (r"dice/(classic|wood)/roll(\d)", lambda m: ("0.75 x 0.75 u",
                                                 f"{m[1]} dice tumbling, frame {m[2]} of 4 (loop 1-4, ~0.06 s each)")),
    (r"dice/back/(\w+)", lambda m: ("1.05 x 1.05 u", "dice back plate, neutral for tinting" if m[1] == "plain"
                                    else f"dice back plate in {m[1]}")),
    (r"dice/ready", lambda m: ("1.05 x 1.05 u", "glowing ring round a dice that waits for a tap")),
    (r"tokens/(\w+)/(\w+)", lambda m: (f"{_u(48)} x {_u(48)} u (48 board px, 1.2 cells)",
                                       f"{m[2]} token, skin {m[1]} (shop TOKEN {['pin', 'pawn', 'puck'].index(m[1]) + 1});"
                                       " upright, centred on the square")),
    (r"highlights/(\w+)", lambda m: (f"{_u(280)} x {_u(280)} u (280 board px)",
                                     f"{m[1]} turn highlight: glowing ring centred on the {m[1]} yard")),
    (r"trails/(\w+)", lambda m: (f"{_u(30)} x {_u(30)} u", f"{m[1]} trail mark: soft dot left on a walked square")),
    (r"badges/(\d)", lambda m: ("0.9 x 1.05 u", f"place badge {m[1]}: medal with ribbons and the number")),
    (r"effects/confetti(\d)", lambda m: ("0.2 x 0.2 u", "confetti piece "
                                         + ["strip (red)", "curl (blue)", "dot (yellow)", "triangle (green)",
                                            "star (pink)", "square (purple)"][int(m[1]) - 1])),
    (r"effects/spark", lambda m: ("0.4 x 0.4 u", "four-pointed twinkle with a glow")),
    (r"effects/star", lambda m: ("0.5 x 0.5 u", "gold star")),
    (r"effects/burst", lambda m: ("4 x 4 u", "soft sun rays behind a winner (turn it slowly)")),
    (r"effects/puff", lambda m: ("0.8 x 0.67 u", "cartoon dust cloud for a capture")),
    (r"effects/cancel", lambda m: ("0.6 x 0.6 u", "struck-through six: a third six in a row is void")),
    (r"ui/notice", lambda m: ("500 x 150 px", "board notice box; word written by the game inside (x 40-460)")),
    (r"icons/(\d+)", lambda m: ("220 x 220 px", f"player icon {m[1]} (icon index {int(m[1]) - 1}): "
                                f"{faces.ANIMALS[int(m[1]) - 1][0]} in a round frame")),
    (r"avatars/(\d+)", lambda m: ("300 x 300 px", f"avatar {m[1]}: {faces.AVATARS[int(m[1]) - 1][0]} on a card")),
    (r"emoji/(\w+)", lambda m: ("180 x 169 px", f"emoji bubble \"{m[1]}\": speech bubble, tail lower left")),
    (r"spin/wheel", lambda m: ("800 x 800 px", "the turning wheel: eight sectors with amounts (see below)")),
    (r"spin/rim", lambda m: ("860 x 860 px", "fixed ring with bulbs over the wheel's edge (same centre)")),
    (r"spin/pointer", lambda m: ("120 x 160 px", "pointer at the top of the wheel, tip at (60,150)")),
    (r"spin/button", lambda m: ("240 x 240 px", "centre spin button; \"SPIN\" written by the game")),
    (r"spin/stand", lambda m: ("500 x 300 px", "stand under the wheel")),
    (r"snakeladder/board", lambda m: ("5.6 x 5.6 u (viewBox 1000)", "Snake-and-Ladder board, jumps below")),
    (r"snakeladder/token(\d)", lambda m: ("0.5 x 0.5 u", f"Snake-and-Ladder token of player {m[1]} "
                                          f"({'blue' if m[1] == '1' else 'yellow'}, numbered)")),
    (r"shop/board_(\d)", lambda m: ("240 x 240 px", f"shop item LUDO{m[1]}: card with board skin {m[1]}")),
    (r"shop/dice_(\d)", lambda m: ("240 x 240 px", f"shop item DICE{m[1]}: card with dice skin {m[1]}")),
    (r"shop/token_(\d)", lambda m: ("240 x 240 px", f"shop item TOKEN{m[1]}: card with token skin {m[1]}")),
    (r"shop/selected", lambda m: ("240 x 240 px", "green glowing frame over the chosen item")),
    (r"menu/logo", lambda m: ("900 x 460 px", "game logo: LUDO letters in the four colours, a dice")),
    (r"menu/(\w+)", lambda m: ("460 x 340 px", f"menu card for {m[1]}; label written by the game on the lower band "
                               "(y 236-324)")),
]

UI_TEXT = {
    "panel": ("900 x 1200 px", "large panel: gold edge, cream body (content x 30-870, y 30-1130)"),
    "panel_small": ("900 x 620 px", "small panel, same style"),
    "panel_header": ("760 x 170 px", "title ribbon for a panel; title written on the band (x 70-690, y 16-128)"),
    "toast": ("900 x 130 px", "dark pill behind a toast's text"),
    "button_primary": ("460 x 160 px", "green candy button; label by the game on the face (y 8-138)"),
    "button_secondary": ("460 x 160 px", "blue candy button"),
    "button_danger": ("460 x 160 px", "red candy button"),
    "button_gold": ("460 x 160 px", "gold candy button"),
    "button_round": ("150 x 160 px", "round gold button (put an icon on it)"),
    "button_round_blue": ("150 x 160 px", "round blue button"),
    "switch_on": ("200 x 110 px", "switch face On: green track, knob right, tick"),
    "switch_off": ("200 x 110 px", "switch face Off: grey track, knob left, cross"),
    "tick": ("110 x 110 px", "green tick badge"),
    "coin": ("100 x 100 px", "gold coin with a star"),
    "coin_stack": ("180 x 150 px", "three piles of coins"),
    "lock": ("220 x 220 px", "padlock with a price plate; the price is written by the game at x 70-200, y 150-206"),
    "lock_shade": ("240 x 240 px", "dark veil over a locked shop item"),
    "back": ("150 x 160 px", "round blue back button with an arrow"),
    "close": ("150 x 160 px", "round red close button with a cross"),
    "input": ("820 x 140 px", "text input field; text area x 40-780"),
    "slider_track": ("640 x 50 px", "slider track"),
    "slider_fill": ("640 x 50 px", "slider's filled part (crop or scale to the value)"),
    "slider_handle": ("96 x 96 px", "slider knob"),
    "background_menu": ("1080 x 1920 px", "menu backdrop, purple with soft rays"),
    "background_match": ("1080 x 1920 px", "match backdrop, blue with soft rays"),
}

ICON_TEXT = {
    "icon_sound": "speaker with waves (sound on)", "icon_sound_off": "speaker with a cross (sound off)",
    "icon_music": "notes", "icon_vibration": "shaking phone", "icon_share": "share", "icon_rate": "star (rate us)",
    "icon_chat": "speech bubble", "icon_emoji": "smiley (emoji button)", "icon_gift": "gift box",
    "icon_heart": "heart (a life)", "icon_plus": "plus", "icon_copy": "copy (room code)", "icon_language": "globe",
    "icon_edit": "pencil (edit name)", "icon_trophy": "trophy (statistics)", "icon_info": "info",
    "icon_exit": "leave (door and arrow)", "icon_video": "video (watch an advert)", "icon_play": "play",
    "icon_users": "two players (online)", "icon_robot": "robot (computer)", "icon_wheel": "spin wheel",
    "tab_home": "tab: home", "tab_shop": "tab: shop", "tab_profile": "tab: profile", "tab_settings": "tab: settings",
}


def describe(name):
    m = re.fullmatch(r"ui/(\w+)", name)
    if m and m[1] in UI_TEXT:
        return UI_TEXT[m[1]]
    if m and m[1] in ICON_TEXT:
        return ("120 x 120 px", "icon: " + ICON_TEXT[m[1]])
    for pattern, fn in RULES:
        mm = re.fullmatch(pattern, name)
        if mm:
            return fn(mm)
    raise KeyError(f"catalogue: no description for sprite {name}")


def sprite_table(names):
    rows = ["| Sprite | Size | Shows |", "|---|---|---|"]
    for n in names:
        size, text = describe(n)
        rows.append(f"| `{n}` | {size} | {text} |")
    return "\n".join(rows)


def jump_table():
    rows = ["| From | To | Kind |", "|---|---|---|"]
    jumps = snakeladder.jumps_json()["jumps"]
    for j in jumps:
        rows.append(f"| {j['from']} | {j['to']} | {j['kind']} |")
    return "\n".join(rows)


def sector_table():
    rows = ["| Sector | Centre (deg clockwise from top) | Name (reward) |", "|---|---|---|"]
    for s in spin.sectors_json()["sectors"]:
        rows.append(f"| {s['index']} | {s['centreDeg']} | \"{s['name']}\" |")
    return "\n".join(rows)


def spot_table():
    import geometry as G
    rows = ["| Colour | Yard cells | Token spot centres (board px) |", "|---|---|---|"]
    for c in G.COLOURS:
        col, row = G.YARD_CORNER[c]
        spots = ", ".join(f"({x:g},{y:g})" for x, y in G.yard_spots(c))
        rows.append(f"| {c} | cols {col}-{col + 5}, rows {row}-{row + 5} | {spots} |")
    return "\n".join(rows)

