"""Shared colours, so every picture of one colour matches every other."""

# The four player colours: base, light and dark shades.
PLAYER = {
    "blue":   {"base": "#1f86e8", "light": "#7cc0ff", "dark": "#0d4f9c"},
    "yellow": {"base": "#ffc21a", "light": "#ffe27a", "dark": "#b97c00"},
    "green":  {"base": "#22b04e", "light": "#7fe29a", "dark": "#116a2c"},
    "red":    {"base": "#e8333a", "light": "#ff8f8f", "dark": "#971a20"},
}

INK = "#23263a"        # outlines
INK_SOFT = "#3b4060"
WHITE = "#ffffff"
GOLD = "#ffcc33"
GOLD_DARK = "#c78a00"
UI_PRIMARY = "#2fb84f"     # go / play
UI_PRIMARY_DARK = "#1b7d33"
UI_SECONDARY = "#3d8bfd"
UI_SECONDARY_DARK = "#2056b5"
UI_PANEL = "#fff6e6"
UI_PANEL_EDGE = "#e9a23b"
UI_HEADER = "#7b4de0"
UI_HEADER_DARK = "#4d2aa3"
