#!/usr/bin/env python3
"""The page's fonts, cut to the letters the game shows (HarfBuzz's hb-subset).

    python3 scripts/web_fonts.py OUT_DIR FONT.ttf...

A page cannot find fonts on the system, so the game carries its own, and the whole DejaVu and
Noto Devanagari fonts are 1.9 MiB. The letters kept: every letter of the four string tables and
of the game's sources (the texts shown by rule, "हिन्दी" on the language panel), printable ASCII
and Latin-1 (names and room codes a player types), and what Devanagari shaping needs (the
joiners, the dotted circle). The fonts keep their layout rules for those letters, so Hindi
shapes as before; a letter outside them falls back to the font's empty box. The hinting goes
too (a third of what is left): the game's labels are drawn large on a phone's dense screen,
where it changes next to nothing. 1.9 MiB -> 0.23 MiB (brotli: under 0.1 MiB).
"""
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent


def letters():
    found = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    found |= {"\u200c", "\u200d", "\u25cc"}  # zero-width (non-)joiner, dotted circle
    sources = list((ROOT / "assets" / "strings").glob("*.json"))
    sources += [p for p in (ROOT / "game").rglob("*") if p.suffix in (".cpp", ".h")]
    for path in sources:
        found |= set(path.read_text(encoding="utf-8"))
    return "".join(sorted(c for c in found if c.isprintable() or c in "\u200c\u200d"))


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    text = out / "letters.txt"
    text.write_text(letters(), encoding="utf-8")
    for font in map(pathlib.Path, sys.argv[2:]):
        done = subprocess.run(["hb-subset", "--no-hinting", f"--output-file={out / font.name}", f"--text-file={text}", str(font)])
        if done.returncode != 0:
            print(f"web_fonts: hb-subset could not cut {font}", file=sys.stderr)
            return 1
    text.unlink()
    return 0


if __name__ == "__main__":
    sys.exit(main())
