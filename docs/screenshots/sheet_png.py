#!/usr/bin/env python3
"""Tiles same-sized pictures into a sheet, row by row:
python3 sheet_png.py OUT.png COLUMNS X Y WIDTH HEIGHT IN.png... cuts the WIDTH x HEIGHT view at
(X, Y) out of each picture and lays the views COLUMNS to a row. Reads the PNGs the game writes
(crop_png.py's reader); needs nothing beyond Python's standard library."""

import sys

from crop_png import fail, read_png, write_png


def main():
    if len(sys.argv) < 8:
        fail("usage: sheet_png.py OUT.png COLUMNS X Y WIDTH HEIGHT IN.png...")
    try:
        columns, x, y, w, h = (int(v) for v in sys.argv[2:7])
    except ValueError:
        fail("COLUMNS, X, Y, WIDTH and HEIGHT are whole numbers")
    inputs = sys.argv[7:]
    if columns <= 0 or w <= 0 or h <= 0:
        fail("COLUMNS, WIDTH and HEIGHT must be above 0")
    sheet_rows = (len(inputs) + columns - 1) // columns
    out = [bytearray(columns * w * 3) for _ in range(sheet_rows * h)]
    for k, path in enumerate(inputs):
        width, height, _, channels, rows = read_png(path)
        if x + w > width or y + h > height:
            fail(f"{path}: the {w}x{h} view at ({x}, {y}) is outside its {width}x{height} picture")
        top, left = (k // columns) * h, (k % columns) * w * 3
        for j in range(h):
            src = rows[y + j]
            line = bytearray(w * 3)
            for i in range(w):
                p = (x + i) * channels
                line[i * 3 : i * 3 + 3] = src[p : p + 3]
            out[top + j][left : left + w * 3] = line
    write_png(sys.argv[1], columns * w, sheet_rows * h, 2, out)


if __name__ == "__main__":
    main()
