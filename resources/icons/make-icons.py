#!/usr/bin/env python3
"""Draws the application icon: a calculator in front of a ruled sheet, with a pencil.

The picture is a list of flat polygons on a 32 x 32 grid, painted back to front in the
sixteen colours of the VGA palette. The same list gives
  vornaquist-32.png   the icon itself: each pixel takes the colour of the topmost shape
                      covering its centre, so it uses only palette colours (plus transparent)
  vornaquist-32.rgba  the same pixels as bytes R, G, B, A, row by row (transparent is four
                      zeros): the program's MAINICON, shown without decoding an image file
  vornaquist-256.png  a smooth rendering (4 x 4 samples per pixel) for large icon sizes
  vornaquist.svg      the scalable rendering
  vornaquist.ico      both PNGs in one Windows icon (the program's MAINICON resource)
  vornaquist.icns     both PNGs in one macOS icon (the application bundle's icon)
Edges lie on whole or half pixels so that sampling pixel centres never hits an edge.

Usage: make-icons.py [output directory]   (default: this script's directory)
Needs nothing beyond the Python standard library.
"""
import os
import struct
import sys
import zlib

VGA = {  # the sixteen colours of the VGA/Windows 16-colour palette
    "black": (0, 0, 0), "maroon": (128, 0, 0), "green": (0, 128, 0), "olive": (128, 128, 0),
    "navy": (0, 0, 128), "purple": (128, 0, 128), "teal": (0, 128, 128), "silver": (192, 192, 192),
    "grey": (128, 128, 128), "red": (255, 0, 0), "lime": (0, 255, 0), "yellow": (255, 255, 0),
    "blue": (0, 0, 255), "fuchsia": (255, 0, 255), "aqua": (0, 255, 255), "white": (255, 255, 255),
}
PALETTE = list(VGA)
SIZE = 32


def rect(x0, y0, x1, y1):
    """The pixels x0..x1, y0..y1 (inclusive) as a polygon."""
    return [(x0, y0), (x1 + 1, y0), (x1 + 1, y1 + 1), (x0, y1 + 1)]


def pencil_shapes():
    """A pencil lying at 45 degrees, lead at the lower left, eraser at the upper right.

    Positions are given as t = x - y (along the pencil) and s = x + y (across it).
    Pixel centres have whole t and s, so with the axis and the ends on half units
    every edge falls between centres and the pencil comes out as a clean staircase.
    """
    c = 20.5          # the pencil's axis is the line x + y = c
    t0 = -16.5        # x - y at the point of the lead

    def pt(t, s):     # from (t = x - y, s = x + y) back to (x, y)
        return ((t + s) / 2.0, (s - t) / 2.0)

    def band(t_a, t_b, v_lo, v_hi):
        return [pt(t_a, c + v_lo), pt(t_b, c + v_lo), pt(t_b, c + v_hi), pt(t_a, c + v_hi)]

    w = 2.0           # half-width of the body, outline included
    tip = t0 + 6.0    # where the sharpened cone meets the painted body
    ferrule = t0 + 22.0
    eraser = t0 + 25.0
    end = t0 + 28.0
    shapes = [
        # black outline: the whole pencil, one unit larger
        ("black", [pt(t0 - 1, c), pt(tip, c - w - 1), pt(end + 1, c - w - 1),
                   pt(end + 1, c + w + 1), pt(tip, c + w + 1)]),
        # bare wood of the sharpened cone
        ("silver", [pt(t0 + 2.5, c - 1), pt(tip, c - w), pt(tip, c + w), pt(t0 + 2.5, c + 1)]),
        ("white", [pt(t0 + 3.5, c - 1), pt(tip, c - w), pt(tip, c - 0.5)]),
        # the lead
        ("grey", [pt(t0, c), pt(t0 + 2.5, c - 1), pt(t0 + 2.5, c + 1)]),
        # the painted body: lit side, middle, shaded side
        ("yellow", band(tip, ferrule, -w, w)),
        ("white", band(tip + 1, ferrule - 1, -w, -w + 1)),
        ("olive", band(tip, ferrule, w - 1, w)),
        # metal ferrule and eraser
        ("silver", band(ferrule, eraser, -w, w)),
        ("grey", band(ferrule + 1, ferrule + 2, -w, w)),
        ("fuchsia", band(eraser, end, -w, w)),
        ("purple", band(eraser, end, w - 1, w)),
    ]
    return shapes


DIGITS = {  # a 3 x 5 pixel font for the display, rows top to bottom
    "3": ["###", "..#", ".##", "..#", "###"],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
}


def picture():
    shapes = []
    # the ruled sheet, behind everything, with a folded top right corner
    shapes.append(("black", [(1, 1), (19, 1), (23, 5), (23, 29), (1, 29)]))
    shapes.append(("white", [(2, 2), (18.5, 2), (22, 5.5), (22, 28), (2, 28)]))
    shapes.append(("black", [(18, 1), (19, 1), (19, 5), (23, 5), (23, 6), (18, 6)]))
    shapes.append(("silver", [(18.5, 2), (18.5, 5.5), (22, 5.5)]))
    for y in range(8, 28, 3):
        shapes.append(("teal", rect(2, y, 22, y)))
    shapes.append(("red", rect(5, 2, 5, 27)))

    # the calculator, in front of the sheet, at the lower right
    shapes.append(("black", rect(12, 9, 30, 31)))
    shapes.append(("grey", rect(13, 10, 29, 30)))
    shapes.append(("silver", rect(13, 10, 29, 10)))
    shapes.append(("silver", rect(13, 10, 13, 30)))
    shapes.append(("black", rect(14, 11, 28, 17)))
    shapes.append(("green", rect(15, 12, 28, 17)))
    x = 16
    for ch in "384":
        for row, bits in enumerate(DIGITS[ch]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    shapes.append(("lime", rect(x + col, 12 + row, x + col, 12 + row)))
        x += 4
    for row in range(4):
        for col in range(4):
            kx, ky = 14 + 4 * col, 19 + 3 * row
            if col == 3 and row >= 2:
                continue
            top, face = ("white", "silver")
            if col == 3:
                top, face = ("aqua", "teal") if row < 2 else (top, face)
            shapes.append((face, rect(kx, ky, kx + 2, ky + 1)))
            shapes.append((top, rect(kx, ky, kx + 2, ky)))
    # a tall equals key in the last column, two rows high
    shapes.append(("maroon", rect(26, 25, 28, 29)))
    shapes.append(("red", rect(26, 25, 28, 28)))
    shapes.append(("black", rect(12, 31, 30, 31)))

    shapes.extend(pencil_shapes())
    return shapes


def inside(poly, x, y):
    hit = False
    n = len(poly)
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def raster_indexed(shapes):
    """Colour index (or None for transparent) of every pixel, from its centre."""
    img = [[None] * SIZE for _ in range(SIZE)]
    for colour, poly in shapes:
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(poly, x + 0.5, y + 0.5):
                    img[y][x] = PALETTE.index(colour)
    return img


def spans(poly, y):
    xs = []
    n = len(poly)
    for i in range(n):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
        if (y0 > y) != (y1 > y):
            xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
    xs.sort()
    return list(zip(xs[0::2], xs[1::2]))


def raster_smooth(shapes, size, ss=4):
    """RGBA rows at any size, each pixel the mean of ss x ss samples."""
    n = size * ss
    scale = n / SIZE
    samples = [[None] * n for _ in range(n)]
    for colour, poly in shapes:
        rgb = VGA[colour]
        pts = [(px * scale, py * scale) for px, py in poly]
        ys = [p[1] for p in pts]
        for sy in range(max(0, int(min(ys))), min(n, int(max(ys)) + 1)):
            row = samples[sy]
            for a, b in spans(pts, sy + 0.5):
                for sx in range(max(0, int(a + 0.5)), min(n, int(b + 0.5))):
                    row[sx] = rgb
    out = []
    for y in range(size):
        line = bytearray()
        for x in range(size):
            r = g = b = cnt = 0
            for sy in range(y * ss, y * ss + ss):
                for s in samples[sy][x * ss:x * ss + ss]:
                    if s is not None:
                        r += s[0]; g += s[1]; b += s[2]; cnt += 1
            if cnt:
                line += bytes((round(r / cnt), round(g / cnt), round(b / cnt), round(255 * cnt / ss / ss)))
            else:
                line += bytes(4)
        out.append(bytes(line))
    return out


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png_indexed(path, img):
    # 8-bit indices: the sixteen palette colours, then one fully transparent entry
    clear = len(PALETTE)
    plte = b"".join(bytes(VGA[name]) for name in PALETTE) + bytes(3)
    trns = bytes([255] * len(PALETTE) + [0])
    raw = b"".join(b"\0" + bytes(clear if i is None else i for i in row) for row in img)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 3, 0, 0, 0)))
        f.write(chunk(b"PLTE", plte))
        f.write(chunk(b"tRNS", trns))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def write_rgba(path, img):
    with open(path, "wb") as f:
        for row in img:
            f.write(b"".join(bytes(4) if i is None else bytes(VGA[PALETTE[i]] + (255,)) for i in row))


def write_png_rgba(path, rows):
    size = len(rows)
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def write_svg(path, shapes):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">',
             '  <title>VornaQuist: a calculator in front of a ruled sheet, with a pencil</title>']
    for colour, poly in shapes:
        pts = " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in poly)
        lines.append('  <polygon fill="#%02x%02x%02x" points="%s"/>' % (VGA[colour] + (pts,)))
    lines.append("</svg>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_ico(path, pngs):
    """A Windows icon whose images are the PNG files themselves (Windows Vista and later)."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(header) + 16 * len(pngs)
    entries, images = b"", b""
    for size, data in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        images += data
    with open(path, "wb") as f:
        f.write(header + entries + images)


def write_icns(path, pngs):
    """A macOS icon with the PNGs as its 32 x 32 (icp5) and 256 x 256 (ic08) images."""
    kinds = {32: b"icp5", 256: b"ic08"}
    body = b"".join(kinds[size] + struct.pack(">I", 8 + len(data)) + data for size, data in pngs)
    with open(path, "wb") as f:
        f.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    shapes = picture()
    icon = raster_indexed(shapes)
    write_png_indexed(os.path.join(out, "vornaquist-32.png"), icon)
    write_rgba(os.path.join(out, "vornaquist-32.rgba"), icon)
    write_png_rgba(os.path.join(out, "vornaquist-256.png"), raster_smooth(shapes, 256))
    write_svg(os.path.join(out, "vornaquist.svg"), shapes)
    pngs = []
    for size in (32, 256):
        with open(os.path.join(out, "vornaquist-%d.png" % size), "rb") as f:
            pngs.append((size, f.read()))
    write_ico(os.path.join(out, "vornaquist.ico"), pngs)
    write_icns(os.path.join(out, "vornaquist.icns"), pngs)


if __name__ == "__main__":
    main()
