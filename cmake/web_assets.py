#!/usr/bin/env python3
"""Makes the generated part of the page's resource tree from a native build's generated tree.

The page downloads everything it holds on the first visit, so it shrinks on the way: every WAV
sound becomes Ogg Vorbis (oggenc), every PNG picture is reduced to a palette where that keeps it
looking the same (pngquant at a quality of 80 to 100, which none of the game's soft gradients
shows) and then recompressed losslessly (optipng), and
the UI font keeps only the glyphs that the game can show: the characters of every text and JSON
file of the resource trees, of the server's texts and of the strings in the sources, plus ASCII
and common punctuation.

  web_assets.py --generated DIR --text-from DIR... --out DIR --font-out FILE [--ogg-quality Q]
"""

import argparse
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

# Always kept: printable ASCII, general and CJK punctuation, full-width forms, the replacement
# character that invalid text is drawn with.
ALWAYS = set(chr(c) for c in range(0x20, 0x7F))
for first, last in ((0x2010, 0x2027), (0x2030, 0x203A), (0x3000, 0x303F), (0xFF01, 0xFF5E)):
    ALWAYS.update(chr(c) for c in range(first, last + 1))
ALWAYS.update("\u00a0\u00b7\u00d7\u00f7\u2190\u2191\u2192\u2193\u2605\u2606\u25cb\u25cf\ufffd")

TEXT_SUFFIXES = {".json", ".txt"}
SOURCE_SUFFIXES = {".cpp", ".h"}


def characters_of(roots):
    found = set()
    for root in roots:
        for path in sorted(Path(root).rglob("*")):
            if path.suffix not in TEXT_SUFFIXES | SOURCE_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="ignore")
            # Only what sources say beyond ASCII: their ASCII is always kept anyway.
            found.update(c for c in text if c.isprintable() and (path.suffix in TEXT_SUFFIXES or ord(c) > 0x7F))
    return found


def subset_font(font, text, out):
    out.parent.mkdir(parents=True, exist_ok=True)
    with open(out.with_suffix(".chars"), "w", encoding="utf-8") as listing:
        listing.write("".join(sorted(text)))
    subprocess.run([sys.executable, "-m", "fontTools.subset", str(font), "--font-number=0",
                    f"--text-file={out.with_suffix('.chars')}", "--layout-features=*", "--no-hinting", "--drop-tables+=FFTM",
                    f"--output-file={out}"], check=True)
    out.with_suffix(".chars").unlink()


def encode_sound(wav, ogg, quality):
    subprocess.run(["oggenc", "--quiet", f"--quality={quality}", "-o", str(ogg), str(wav)], check=True)


def recompress_pictures(pictures):
    def run(batch):
        # pngquant leaves a picture as it is when no palette reaches the quality (exit 99) or
        # the palette form would be larger (exit 98).
        quantized = subprocess.run(["pngquant", "--quality=80-100", "--speed=1", "--skip-if-larger", "--strip",
                                    "--force", "--ext", ".png", *map(str, batch)])
        if quantized.returncode not in (0, 98, 99):
            raise SystemExit(f"pngquant failed ({quantized.returncode})")
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", *map(str, batch)], check=True)
    batches = [pictures[i::4] for i in range(4) if pictures[i::4]]
    with ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        list(pool.map(run, batches))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--generated", required=True, type=Path, help="the native build's generated tree")
    parser.add_argument("--text-from", nargs="+", required=True, type=Path,
                        help="folders whose texts, tables and sources name the characters shown")
    parser.add_argument("--out", required=True, type=Path, help="the page's generated tree")
    parser.add_argument("--font-out", required=True, type=Path, help="where the subset UI font goes")
    parser.add_argument("--ogg-quality", default="0", help="oggenc's quality, -1 to 10 (0: about 64 kbit/s, plenty for a phone)")
    args = parser.parse_args()
    if not args.generated.is_dir():
        parser.error(f"no generated tree at {args.generated} (build the native assets first)")

    if args.out.exists():
        shutil.rmtree(args.out)
    fonts = []
    pictures = []
    for path in sorted(args.generated.rglob("*")):
        if not path.is_file():
            continue
        target = args.out / path.relative_to(args.generated)
        target.parent.mkdir(parents=True, exist_ok=True)
        if path.suffix == ".wav":
            encode_sound(path, target.with_suffix(".ogg"), args.ogg_quality)
        elif path.suffix in {".ttf", ".ttc", ".otf"}:
            fonts.append(path)  # the UI font, which the engine opens from its own place
        else:
            shutil.copy2(path, target)
            if path.suffix == ".png":
                pictures.append(target)
    recompress_pictures(pictures)
    if len(fonts) != 1:
        parser.error(f"expected one UI font in the generated tree, found {len(fonts)}")
    subset_font(fonts[0], characters_of([args.generated, *args.text_from]) | ALWAYS, args.font_out)


if __name__ == "__main__":
    main()
