#!/usr/bin/env python3
"""Writes every SVG picture of the game (and the board and jump tables) under
assets/. The output is committed, so building the game never needs Python;
run this after changing a drawing and commit both.

    python3 tools/artgen/artgen.py            # regenerate assets/
    python3 tools/artgen/artgen.py --check    # fail if assets/ is out of date
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__
sys.path.insert(0, HERE)

import boards      # noqa: E402
import catalogue   # noqa: E402
import dice        # noqa: E402
import effects     # noqa: E402
import faces       # noqa: E402
import geometry    # noqa: E402
import menu        # noqa: E402
import shop        # noqa: E402
import snakeladder  # noqa: E402
import spin        # noqa: E402
import tokens      # noqa: E402
import ui          # noqa: E402

DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def collect():
    """name -> file text, for every generated file (sprite names map to .svg)."""
    files = {}
    pictures = {}
    for module in (boards, dice, tokens, effects, ui, faces, spin, snakeladder, shop, menu):
        pictures.update(module.all_pictures())
    for name, svg in sorted(pictures.items()):
        files[name + ".svg"] = svg.text()
    files["boards/geometry.json"] = json.dumps(geometry.geometry_json(), indent=1) + "\n"
    files["snakeladder/jumps.json"] = json.dumps(snakeladder.jumps_json(), indent=1) + "\n"
    files["spin/sectors.json"] = json.dumps(spin.sectors_json(), indent=1) + "\n"
    files["ART.md"] = art_md(sorted(pictures))
    return files


def art_md(names):
    with open(os.path.join(HERE, "ART.template.md"), encoding="utf-8") as f:
        text = f.read()
    parts = {"SPRITES": catalogue.sprite_table(names), "JUMPS": catalogue.jump_table(),
             "SECTORS": catalogue.sector_table(), "SPOTS": catalogue.spot_table()}
    for key, value in parts.items():
        text = text.replace("{{" + key + "}}", value)
    return text


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=DEFAULT_OUT, help="assets directory to write (default: the repository's)")
    ap.add_argument("--check", action="store_true", help="only compare; exit 1 when a file differs")
    args = ap.parse_args()

    files = collect()
    stale = []
    for rel, text in files.items():
        path = os.path.join(args.out, rel)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == text:
            continue
        stale.append(rel)
        if not args.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check:
        if stale:
            print("artgen: out of date (run tools/artgen/artgen.py):", *stale[:20], sep="\n  ")
            return 1
        print(f"artgen: all {len(files)} files up to date")
        return 0
    print(f"artgen: {len(files)} files, {len(stale)} written to {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
