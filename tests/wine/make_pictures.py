#!/usr/bin/python3
"""The pictures an author may give as a logo, and the damaged ones an
attacker may: written into FOLDER, with pictures.json naming each, whether
Windows should make an icon of it, and what it is. PNGs are written here
byte by byte (every depth, colour type and interlacing, and each damage);
JPEG, BMP, GIF and TIFF by python3-pil, in Debian's own Python.

  make_pictures.py FOLDER"""
import json
import os
import struct
import sys
import zlib

from PIL import Image, ImageDraw

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data, crc=None):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF if crc is None else crc
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def samples(width, height, channels, depth):
    """A picture's samples: a disc of colour on a plain ground, each sample
    of `depth` bits, row after row."""
    top = (1 << depth) - 1
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            inside = (x - width / 2) ** 2 + (y - height / 2) ** 2 < (min(width, height) / 2.5) ** 2
            for c in range(channels):
                if channels in (2, 4) and c == channels - 1:
                    row.append(top if inside else top // 4)  # alpha
                else:
                    row.append((top * (c + 1) // channels) if inside else top // 8)
        rows.append(row)
    return rows


def packed(row, depth):
    """A row of samples as bytes, after its filter byte (none)."""
    if depth == 16:
        return b"\0" + b"".join(struct.pack(">H", s) for s in row)
    if depth == 8:
        return b"\0" + bytes(row)
    bits, out = "", bytearray()
    for s in row:
        bits += format(s, f"0{depth}b")
    bits += "0" * (-len(bits) % 8)
    out.extend(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return b"\0" + bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def png(width, height, colour, depth, interlace=False, palette=None, transparency=None,
        header=None, idat=None, extra=b""):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    rows = samples(width, height, channels, depth)
    if colour == 3:
        top = (1 << depth) - 1
        rows = [[min(s, top) for s in row] for row in rows]
    if interlace:
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            for y in range(y0, height, dy):
                picked = []
                for x in range(x0, width, dx):
                    picked += rows[y][x * channels:(x + 1) * channels]
                if picked:
                    raw += packed(picked, depth)
    else:
        raw = b"".join(packed(row, depth) for row in rows)
    ihdr = header if header is not None else struct.pack(
        ">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlace else 0)
    out = SIGNATURE + chunk(b"IHDR", ihdr)
    if palette is not None:
        out += chunk(b"PLTE", palette)
    if transparency is not None:
        out += chunk(b"tRNS", transparency)
    out += extra
    out += chunk(b"IDAT", zlib.compress(raw) if idat is None else idat)
    return out + chunk(b"IEND", b"")


def palette(entries):
    return b"".join(bytes((i * 40 % 256, i * 90 % 256, 255 - i * 16 % 256)) for i in range(entries))


def logo(width, height):
    picture = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    ImageDraw.Draw(picture).ellipse((width // 8, height // 8, width * 7 // 8, height * 7 // 8),
                                     fill=(200, 30, 30, 255))
    return picture


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    made = []

    def keep(name, data, good, what):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        made.append({"name": name, "good": good, "what": what})

    def save(name, picture, good, what, upright=None, **options):
        picture.save(os.path.join(folder, name), **options)
        made.append({"name": name, "good": good, "what": what, "upright": upright})

    # PNGs of every colour type and depth PNG allows, interlaced too.
    for colour, depths in ((0, (1, 2, 4, 8, 16)), (2, (8, 16)), (3, (1, 2, 4, 8)), (4, (8, 16)),
                           (6, (8, 16))):
        for depth in depths:
            for interlace in (False, True):
                plte = palette(1 << depth) if colour == 3 else None
                keep(f"png-c{colour}-d{depth}{'-i' if interlace else ''}.png",
                     png(40, 30, colour, depth, interlace, plte), True,
                     f"PNG, colour type {colour}, {depth} bits, "
                     f"{'interlaced' if interlace else 'not interlaced'}")
    keep("png-palette-transparent.png",
         png(40, 30, 3, 8, palette=palette(256), transparency=bytes(range(256))), True,
         "PNG of a palette with transparency")
    keep("png-1x1.png", png(1, 1, 6, 8), True, "PNG of one pixel")
    keep("png-256.png", png(256, 256, 6, 8), True, "PNG of 256x256")
    save("logo-1024.png", logo(1024, 1024), True, "a logo of 1024x1024")
    save("logo-4096.png", logo(4096, 4096), True, "a logo of 4096x4096")
    save("logo-tall.png", logo(100, 400), True, "a tall logo")
    # The other kinds Windows reads.
    save("logo.jpg", logo(300, 200).convert("RGB"), True, "JPEG", upright="wide", quality=90)
    # A photograph taken turned: its EXIF says to show it a quarter turn
    # clockwise, wide as it is stored, tall as it is seen.
    exif = Image.Exif()
    exif[274] = 6
    save("photo-turned.jpg", Image.new("RGB", (300, 150), (200, 30, 30)), True,
         "JPEG whose EXIF turns it upright", upright="tall", exif=exif.tobytes())
    save("logo-grey.jpg", logo(300, 200).convert("L"), True, "JPEG of grey")
    save("logo-progressive.jpg", logo(300, 200).convert("RGB"), True, "progressive JPEG",
         progressive=True)
    save("logo-24.bmp", logo(300, 200).convert("RGB"), True, "BMP of 24 bits")
    save("logo-8.bmp", logo(300, 200).convert("P"), True, "BMP of a palette")
    save("logo-1.bmp", logo(300, 200).convert("1"), True, "BMP of 1 bit")
    save("logo.gif", logo(300, 200), True, "GIF")
    save("logo.tif", logo(300, 200), True, "TIFF with alpha")
    save("logo-rgb.tif", logo(300, 200).convert("RGB"), True, "TIFF")
    save("logo.ico", logo(256, 256), True, "an .ico of its own sizes",
         sizes=[(16, 16), (32, 32), (48, 48), (256, 256)])

    # What no icon can be made of, each damaged in its own way.
    good = png(40, 30, 6, 8)
    ihdr_end = 8 + 8 + 13 + 4
    idat_at = good.index(b"IDAT") - 4
    damaged = {
        "cut after the signature": good[:8],
        "cut in its header": good[:20],
        "cut before its header's CRC": good[:ihdr_end - 2],
        "cut in its picture data": good[:idat_at + 20],
        "picture data that is no zlib": png(40, 30, 6, 8, idat=b"not zlib at all, nothing"),
        "picture data too short": png(40, 30, 6, 8, idat=zlib.compress(b"\0" * 50)),
        "no picture data": SIGNATURE + chunk(b"IHDR", good[16:29]) + chunk(b"IEND", b""),
        "a depth of 3": png(40, 30, 0, 8, header=struct.pack(">IIBBBBB", 40, 30, 3, 0, 0, 0, 0)),
        "colour type 5": png(40, 30, 6, 8, header=struct.pack(">IIBBBBB", 40, 30, 8, 5, 0, 0, 0)),
        "colour type 2 of 4 bits": png(40, 30, 6, 8,
                                       header=struct.pack(">IIBBBBB", 40, 30, 4, 2, 0, 0, 0)),
        "a palette picture without its palette": png(40, 30, 3, 8),
        "two headers": png(40, 30, 6, 8, extra=chunk(b"IHDR", good[16:29])),
        "no width": png(40, 30, 6, 8, header=struct.pack(">IIBBBBB", 0, 30, 8, 6, 0, 0, 0)),
        "100000x100000 pixels": png(40, 30, 6, 8,
                                    header=struct.pack(">IIBBBBB", 100000, 100000, 8, 6, 0, 0, 0)),
        "interlace method 2": png(40, 30, 6, 8,
                                  header=struct.pack(">IIBBBBB", 40, 30, 8, 6, 0, 0, 2)),
        "compression method 1": png(40, 30, 6, 8,
                                    header=struct.pack(">IIBBBBB", 40, 30, 8, 6, 1, 0, 0)),
        "filter method 1": png(40, 30, 6, 8, header=struct.pack(">IIBBBBB", 40, 30, 8, 6, 0, 1, 0)),
        "garbage": b"\x89PNG garbage " * 10,
    }
    for number, (what, data) in enumerate(damaged.items()):
        keep(f"bad-png-{number:02}.png", data, False, "a PNG: " + what)
    # Damaged, and yet read whole by Windows: the picture is all there.
    keep("png-without-its-end.png", good[:-12], True, "a PNG without its IEND")
    keep("png-of-a-wrong-crc.png", good[:ihdr_end - 4] + b"\0\0\0\0" + good[ihdr_end:], True,
         "a PNG whose header's CRC is wrong")
    with open(os.path.join(folder, "logo.jpg"), "rb") as f:
        jpeg = f.read()
    with open(os.path.join(folder, "logo-24.bmp"), "rb") as f:
        bmp = f.read()
    with open(os.path.join(folder, "logo.ico"), "rb") as f:
        ico = f.read()
    keep("bad-jpeg-head.jpg", jpeg[:40], False, "a JPEG cut in its header")
    keep("bad-bmp-head.bmp", bmp[:30], False, "a BMP cut in its header")
    keep("bad-bmp-bits.bmp", bmp[:28] + b"\x07\x00" + bmp[30:], False, "a BMP of 7 bits a pixel")
    keep("bad-ico-cut.ico", ico[:60], False, "an .ico cut in its list")
    with open(os.path.join(folder, "logo.gif"), "rb") as f:
        keep("bad-gif-cut.gif", f.read()[:20], False, "a GIF cut in its header")
    with open(os.path.join(folder, "logo.tif"), "rb") as f:
        keep("bad-tiff-cut.tif", f.read()[:16], False, "a TIFF cut in its header")
    # An .ico whose bitmap says it is of another size than its entry.
    bitmap_ico = bytearray(ico)
    first_offset = struct.unpack("<I", ico[18:22])[0]
    if ico[first_offset:first_offset + 4] == b"\x28\0\0\0":
        bitmap_ico[first_offset + 4:first_offset + 8] = struct.pack("<I", 99)
        keep("bad-ico-bitmap.ico", bytes(bitmap_ico), False, "an .ico whose bitmap's width lies")
    # An .ico whose PNG image is damaged: its data replaced by garbage.
    count = struct.unpack("<H", ico[4:6])[0]
    entries = [struct.unpack("<BBBBHHII", ico[6 + 16 * i:22 + 16 * i]) for i in range(count)]
    last = entries[-1]
    keep("bad-ico-png.ico", ico[:last[7]] + SIGNATURE + b"\0" * (last[6] - 8), False,
         "an .ico whose PNG image is damaged")
    # A picture larger than an icon is made of, refused by its header alone.
    side = 8200
    packer = zlib.compressobj(9)
    rows = packer.compress(b"\0" * (side + 1) * side) + packer.flush()
    keep("png-8200.png", SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 0, 0, 0, 0))
         + chunk(b"IDAT", rows) + chunk(b"IEND", b""), False, "a PNG of 8200x8200 pixels")
    keep("not-a-picture.txt", b"This is a text file, not a picture.\r\n", False, "a text file")
    keep("empty.png", b"", False, "an empty file")
    with open(os.path.join(folder, "pictures.json"), "w") as f:
        json.dump(made, f, indent=1)


if __name__ == "__main__":
    main()
