#!/usr/bin/env python3
"""Pixel checks on a screenshot region, read through ImageMagick's `convert`.

usage: shot.py PNG X Y W H stats           -> prints mean, stddev, colours
       shot.py PNG X Y W H count RRGGBB     -> prints pixels of exactly that colour
       shot.py PNG X Y W H light            -> prints the share of near-white pixels
       shot.py PNG X Y W H diff OTHER_PNG   -> prints the mean absolute difference
"""
import subprocess
import sys


def region(png, x, y, w, h):
    ppm = subprocess.run(
        ["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "ppm:-"],
        check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maxval, each followed by whitespace.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    data = ppm[pos + 1:]
    return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def main():
    png, x, y, w, h, what = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    px = region(png, x, y, w, h)
    if what == "stats":
        lum = [(r * 299 + g * 587 + b * 114) / 1000 for r, g, b in px]
        mean = sum(lum) / len(lum)
        sd = (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
        print(f"{mean:.1f} {sd:.1f} {len(set(px))}")
    elif what == "count":
        want = tuple(bytes.fromhex(sys.argv[7]))
        print(sum(1 for p in px if p == want))
    elif what == "light":
        print(f"{sum(1 for p in px if min(p) >= 0xE0) / len(px):.3f}")
    elif what == "diff":
        other = region(sys.argv[7], x, y, w, h)
        total = sum(abs(a - b) for p, q in zip(px, other) for a, b in zip(p, q))
        print(f"{total / (3 * len(px)):.1f}")


main()
