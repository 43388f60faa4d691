#!/usr/bin/env python3
"""Checks the committed application icons.

  check_icons.py <icons dir>

- vornaquist-32.png is 32 x 32 and every pixel is either fully transparent or one of the
  sixteen VGA colours, and the picture has enough of them to be a picture;
- vornaquist-32.rgba, the pixels the program shows (MAINICON), are those of vornaquist-32.png,
  transparent ones as four zero bytes;
- vornaquist-256.png is 256 x 256;
- vornaquist.ico (Windows) and vornaquist.icns (macOS) hold exactly those two PNGs, at their sizes;
- running make-icons.py again gives byte-identical files, so the committed icons are what the
  script draws (edit the script, then run it, then commit both).
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

VGA = {(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)}


def read_png(path):
    """(width, height, rows of RGBA tuples) for 8-bit palette, RGB or RGBA PNGs."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, plte, trns = 8, b"", [], b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            plte = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or interlace or ctype not in (2, 3, 6):
        raise ValueError(f"{path}: only 8-bit, non-interlaced palette, RGB or RGBA PNGs are read here")
    bpp = {2: 3, 3: 1, 6: 4}[ctype]
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prior = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (line[i] + pred) & 255
        prior = line
        if ctype == 3:
            rows.append([plte[i] + ((trns[i] if i < len(trns) else 255),) for i in line])
        elif ctype == 2:
            rows.append([tuple(line[i:i + 3]) + (255,) for i in range(0, stride, 3)])
        else:
            rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
    return width, height, rows


def main():
    icons = sys.argv[1]
    failures = []

    w, h, rows = read_png(os.path.join(icons, "vornaquist-32.png"))
    if (w, h) != (32, 32):
        failures.append(f"vornaquist-32.png is {w} x {h}, not 32 x 32")
    used = set()
    for y, row in enumerate(rows):
        for x, (r, g, b, a) in enumerate(row):
            if a == 0:
                continue
            if a != 255 or (r, g, b) not in VGA:
                failures.append(f"vornaquist-32.png pixel ({x}, {y}) is {(r, g, b, a)}, not a VGA colour")
            used.add((r, g, b))
    opaque = sum(1 for row in rows for px in row if px[3])
    if opaque < 32 * 32 // 2 or len(used) < 6:
        failures.append(f"vornaquist-32.png has {opaque} opaque pixels in {len(used)} colours: hardly a picture")

    with open(os.path.join(icons, "vornaquist-32.rgba"), "rb") as f:
        shown = f.read()
    expected = b"".join(bytes(px) if px[3] else bytes(4) for row in rows for px in row)
    if shown != expected:
        failures.append("vornaquist-32.rgba is not vornaquist-32.png pixel for pixel")

    w, h, _ = read_png(os.path.join(icons, "vornaquist-256.png"))
    if (w, h) != (256, 256):
        failures.append(f"vornaquist-256.png is {w} x {h}, not 256 x 256")

    with open(os.path.join(icons, "vornaquist-32.png"), "rb") as f32, \
         open(os.path.join(icons, "vornaquist-256.png"), "rb") as f256:
        expected = [(32, f32.read()), (256, f256.read())]

    with open(os.path.join(icons, "vornaquist.ico"), "rb") as f:
        ico = f.read()
    reserved, kind, count = struct.unpack("<HHH", ico[:6])
    found = []
    for i in range(count if (reserved, kind) == (0, 1) else 0):
        w, h, _, _, _, _, length, offset = struct.unpack("<BBBBHHII", ico[6 + 16 * i:22 + 16 * i])
        found.append((w or 256, ico[offset:offset + length]))
    if (reserved, kind) != (0, 1) or found != expected:
        failures.append(f"vornaquist.ico holds {[(s, len(d)) for s, d in found]}, not the 32 and 256 PNGs")

    with open(os.path.join(icons, "vornaquist.icns"), "rb") as f:
        icns = f.read()
    found, pos = [], 8
    while pos + 8 <= len(icns):
        kind, length = struct.unpack(">4sI", icns[pos:pos + 8])
        found.append(({b"icp5": 32, b"ic08": 256}.get(kind, kind), icns[pos + 8:pos + length]))
        pos += max(length, 8)
    if icns[:4] != b"icns" or struct.unpack(">I", icns[4:8])[0] != len(icns) or found != expected:
        failures.append(f"vornaquist.icns holds {[(s, len(d)) for s, d in found]}, not the 32 and 256 PNGs")

    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(icons, "make-icons.py"), tmp], check=True)
        for name in sorted(os.listdir(tmp)):
            with open(os.path.join(tmp, name), "rb") as fresh, open(os.path.join(icons, name), "rb") as kept:
                if fresh.read() != kept.read():
                    failures.append(f"{name} differs from what make-icons.py draws: run it and commit the result")

    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} failure(s); 32 x 32 icon uses {len(used)} colours")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
