#!/usr/bin/python3
"""Subsets a chain of font faces to the characters that a set of string files use, plus printable ASCII.

A choice list names the faces in fallback order, one a line: `<face> <file> [<index in a collection>]`, with `#`
starting a comment. Each character goes to the first face that has it, and each face keeps only its own characters,
so that no glyph is carried twice. A character that no face has fails the build with the string file and line.

    subset_fonts.py --choices ui.fonts --font-dir DIR --output-dir DIR STRINGS...

Writes `<output-dir>/<choice list's name>-<face>.ttf` for every face.
"""

import argparse
import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

PRINTABLE_ASCII = [chr(c) for c in range(0x20, 0x7F)]


class Face:
    def __init__(self, name, path, index, where):
        self.name = name
        self.path = path
        self.index = index
        self.where = where
        self.characters = set()
        self.font = TTFont(path, fontNumber=index, lazy=False)
        self.cmap = self.font.getBestCmap()
        if "glyf" not in self.font:
            fail(where, f"{path} has no TrueType outlines; the firmware's FreeType reads TrueType alone")

    def has(self, character):
        return ord(character) in self.cmap


def fail(where, message):
    print(f"{where}: error: {message}", file=sys.stderr)
    sys.exit(1)


def read_choices(path, font_dir):
    faces = []
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            where = f"{path}:{number}"
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) not in (2, 3):
                fail(where, "a face is `<face> <file> [<index>]`")
            name, file = fields[0], fields[1]
            if any(face.name == name for face in faces):
                fail(where, f"face {name} is named twice")
            font_path = os.path.join(font_dir, file)
            if not os.path.isfile(font_path):
                fail(where, f"no font file {font_path}")
            faces.append(Face(name, font_path, int(fields[2]) if len(fields) == 3 else 0, where))
    if not faces:
        fail(path, "names no face")
    return faces


def assign(faces, character, where):
    for face in faces:
        if face.has(character):
            face.characters.add(character)
            return
    fail(where, f"no face has U+{ord(character):04X} '{character}'")


def assign_strings(faces, paths):
    for path in paths:
        with open(path, encoding="utf-8") as lines:
            for number, line in enumerate(lines, 1):
                for character in line:
                    if character.isprintable() and ord(character) >= 0x20:
                        assign(faces, character, f"{path}:{number}")


def write_subset(face, output):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.desubroutinize = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(c) for c in face.characters))
    subsetter.subset(face.font)
    face.font.save(output)


def main():
    # Tables that the subsetter cannot cut down (a font editor's timestamp) are dropped; that is no news.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--choices", required=True)
    parser.add_argument("--font-dir", required=True)
    parser.add_argument("--output-dir", required=True)
    parser.add_argument("strings", nargs="*")
    arguments = parser.parse_args()

    faces = read_choices(arguments.choices, arguments.font_dir)
    for character in PRINTABLE_ASCII:
        assign(faces, character, arguments.choices)
    assign_strings(faces, arguments.strings)

    chain = os.path.splitext(os.path.basename(arguments.choices))[0]
    os.makedirs(arguments.output_dir, exist_ok=True)
    for face in faces:
        write_subset(face, os.path.join(arguments.output_dir, f"{chain}-{face.name}.ttf"))


if __name__ == "__main__":
    main()
