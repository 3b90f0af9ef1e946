#!/usr/bin/python3
"""Cuts the two Japanese faces down to the characters the game can draw, for the page.

  subset_fonts.py --gothic FILE --mincho FILE --data mg-im.dat --title labels.h
                  --out DIR SOURCE...

It writes DIR/gothic.ttf, DIR/gothic-first.ttf and DIR/mincho.ttf.

The Gothic draws every text of the surface and the order labels: the game's own texts
(the U"..." literals of the SOURCE files), the shipped data file, and what a data file a
player writes is likely to hold. All of Shift-JIS would cost 2.5 MB compressed, so that
last part is every character of code page 932 except its kanji of JIS level 2 and the
NEC and IBM extensions: ASCII, half-width katakana, the kana, Latin, Greek and Cyrillic
letters, the symbols and box drawing (rows 1 to 8), NEC row 13, and the 2,965 kanji of
JIS level 1. The page starts on a much smaller first Gothic, gothic-first.ttf, with
exactly what the game draws with the shipped data file: the game's own texts, that file's
characters and ASCII (of which "\\" decides how the face draws a yen sign); it fetches
the whole Gothic after the first frame. The Mincho draws only the title logo, whose caption is the title label's
literal in labels.h; the face keeps the characters of that file's literals.

The glyphs keep their outlines and their hinting instructions, and the fonts their
hinting tables, so FreeType draws every kept character as from the original file. The
faces are renamed: the font licence forbids a changed font to carry the original's name.
"""

import argparse
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# C++ literals U"..." with the escapes the game's sources use.
LITERAL = re.compile(r'U"((?:[^"\\]|\\.)*)"')
ESCAPE = re.compile(r'\\(u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8}|.)')
SIMPLE_ESCAPES = {'n': '\n', 't': '\t', '\\': '\\', '"': '"', "'": "'", '0': '\0'}


def unescape(body):
    def one(m):
        e = m.group(1)
        if e[0] in 'uU':
            return chr(int(e[1:], 16))
        return SIMPLE_ESCAPES.get(e, e)
    return ESCAPE.sub(one, body)


def literals(path):
    text = pathlib.Path(path).read_text(encoding='utf-8')
    return ''.join(unescape(m.group(1)) for m in LITERAL.finditer(text))


def cp932(lead, trails):
    out = []
    for t in trails:
        try:
            out.append(bytes([lead, t]).decode('cp932'))
        except UnicodeDecodeError:
            pass
    return out


def likely_characters():
    """Code page 932 without its JIS level 2 kanji and its NEC and IBM extensions."""
    chars = [chr(c) for c in range(0x20, 0x7F)]
    chars += [bytes([b]).decode('cp932') for b in range(0xA1, 0xE0)]
    trails = [t for t in range(0x40, 0xFD) if t != 0x7F]
    for lead in (0x81, 0x82, 0x83, 0x84, 0x87):  # rows 1 to 8, NEC row 13
        chars += cp932(lead, trails)
    for lead in range(0x88, 0x99):  # JIS level 1: 0x889F to 0x9872
        chars += cp932(lead, [t for t in trails if (lead, t) >= (0x88, 0x9F) and (lead, t) <= (0x98, 0x72)])
    return chars


def rename(font, family):
    """Gives every name of the face's family the new family name."""
    postscript = family.replace(' ', '')
    for rec in font['name'].names:
        if rec.nameID in (1, 4, 16, 18, 21):
            rec.string = family
        elif rec.nameID in (3, 6, 20):
            rec.string = postscript


def cut(source, text, family, out):
    font = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    options.hinting = True             # keep every glyph's instructions and cvt, fpgm, prep
    options.notdef_outline = True      # a missing character shows the face's own box
    options.layout_features = []       # the game lays text on fixed cells itself
    options.drop_tables += ['GSUB', 'GDEF', 'GPOS', 'vhea', 'vmtx']
    options.name_IDs = ['*']
    options.name_languages = ['*']
    options.recalc_timestamp = False
    sub = subset.Subsetter(options)
    sub.populate(unicodes={ord(c) for c in text})
    sub.subset(font)
    missing = sorted({c for c in text if ord(c) not in font.getBestCmap() and c >= ' '})
    rename(font, family)
    font.save(out)
    return missing


def first_characters(own, data, whole):
    """The first Gothic's characters: the game's own texts, the shipped data file's, and
    ASCII; with the whole Gothic's yen sign, if it has one, so that both faces choose the
    same glyph for "\\" (screen/fonts.cpp)."""
    first = set(own) | set(data) | {chr(c) for c in range(0x20, 0x7F)}
    return first | ({'\u00A5'} & whole)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--gothic', required=True)
    ap.add_argument('--mincho', required=True)
    ap.add_argument('--data', required=True, help='the data file (Shift-JIS)')
    ap.add_argument('--title', required=True, help='the source that holds the title label')
    ap.add_argument('--out', required=True)
    ap.add_argument('sources', nargs='+', help='the game\'s sources with its texts')
    args = ap.parse_args()

    own = ''.join(literals(p) for p in args.sources)
    data = pathlib.Path(args.data).read_bytes().decode('cp932')
    gothic = set(own) | set(data) | set(likely_characters())
    mincho = set(literals(args.title))

    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    status = 0
    faces = ((args.gothic, gothic, 'moguriko Gothic', 'gothic.ttf'),
             (args.gothic, first_characters(own, data, gothic), 'moguriko Gothic', 'gothic-first.ttf'),
             (args.mincho, mincho, 'moguriko Mincho', 'mincho.ttf'))
    for source, chars, family, name in faces:
        missing = cut(source, ''.join(sorted(chars)), family, str(out / name))
        # The game's own texts must all be there; of the rest, the face has what it has.
        lost = [c for c in missing if c in own or c in data or (name == 'mincho.ttf')]
        if lost:
            print(f'subset_fonts.py: {source} has no glyph for {"".join(lost)!r}', file=sys.stderr)
            status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
