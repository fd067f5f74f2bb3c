#!/usr/bin/env python3
"""Cuts a close view out of a screenshot: python3 crop_png.py IN.png OUT.png X Y WIDTH HEIGHT
(pixels from the top-left corner, clamped to the picture). Reads the 8-bit RGB or RGBA,
non-interlaced PNGs the game writes; needs nothing beyond Python's standard library."""

import struct
import sys
import zlib


def fail(message):
    sys.exit(f"crop_png: {message}")


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if len(body) != length:
            fail(f"{path}: cut off in a {kind.decode(errors='replace')} chunk")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if not header:
        fail(f"{path}: no header")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or not channels or interlace:
        fail(f"{path}: only 8-bit RGB or RGBA, non-interlaced pictures are read")
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        fail(f"{path}: damaged pixel data ({e})")
    stride = width * channels
    if len(raw) != height * (stride + 1):
        fail(f"{path}: pixel data of the wrong size")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                row[i] = (row[i] + pred) & 255
            elif kind != 0:
                fail(f"{path}: unknown row filter {kind}")
        rows.append(row)
        previous = row
    return width, height, colour, channels, rows


def write_png(path, width, height, colour, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 7:
        fail("usage: crop_png.py IN.png OUT.png X Y WIDTH HEIGHT")
    try:
        x, y, w, h = (int(v) for v in sys.argv[3:])
    except ValueError:
        fail("X, Y, WIDTH and HEIGHT are whole numbers of pixels")
    width, height, colour, channels, rows = read_png(sys.argv[1])
    x, y = max(0, min(x, width - 1)), max(0, min(y, height - 1))
    w, h = min(w, width - x), min(h, height - y)
    if w <= 0 or h <= 0:
        fail("the close view is empty")
    write_png(sys.argv[2], w, h, colour, [r[x * channels : (x + w) * channels] for r in rows[y : y + h]])


if __name__ == "__main__":
    main()
