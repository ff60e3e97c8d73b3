"""Turns a rasterised PNG into the 24-bit BMP that the firmware's POST screen draws, composited on black.

    png_to_bmp.py <input.png> <output.bmp>

Reads the 8-bit, non-interlaced greyscale, RGB and RGBA images that the rasteriser writes; anything else stops the
build with a message.
"""

import os
import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # colour type: samples a pixel
BMP_HEADER_SIZE = 54
BMP_INFO_SIZE = 40


def fail(message):
    sys.exit(f"png_to_bmp: {message}")


def read_png(path):
    data = open(path, "rb").read()
    if not data.startswith(PNG_SIGNATURE):
        fail(f"{path}: not a PNG file")
    position, header, compressed = len(PNG_SIGNATURE), None, bytearray()
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        fail(f"{path}: no image header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in CHANNELS or interlace != 0:
        fail(f"{path}: only 8-bit non-interlaced greyscale, RGB or RGBA images are read")
    return width, height, CHANNELS[colour], unfilter(zlib.decompress(bytes(compressed)), width, height,
                                                     CHANNELS[colour])


def unfilter(raw, width, height, channels):
    stride = width * channels
    rows, previous, position = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[position], bytearray(raw[position + 1:position + 1 + stride])
        position += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + nearest) & 0xFF
            elif kind != 0:
                fail(f"unknown row filter {kind}")
        rows.append(line)
        previous = line
    return rows


def to_bmp(width, height, channels, rows):
    row_size = (width * 3 + 3) & ~3
    pixels = bytearray()
    for line in reversed(rows):  # BMP rows run bottom-up
        out = bytearray()
        for x in range(width):
            sample = line[x * channels:(x + 1) * channels]
            if channels <= 2:
                red = green = blue = sample[0]
            else:
                red, green, blue = sample[0], sample[1], sample[2]
            alpha = sample[-1] if channels in (2, 4) else 255
            out += bytes((blue * alpha // 255, green * alpha // 255, red * alpha // 255))
        pixels += out + bytes(row_size - len(out))
    header = b"BM" + struct.pack("<IHHI", BMP_HEADER_SIZE + len(pixels), 0, 0, BMP_HEADER_SIZE)
    info = struct.pack("<IiiHHIIiiII", BMP_INFO_SIZE, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    return header + info + pixels


def main():
    if len(sys.argv) != 3:
        fail("usage: png_to_bmp.py <input.png> <output.bmp>")
    source, output = sys.argv[1:]
    image = to_bmp(*read_png(source))
    with open(output + ".tmp", "wb") as out:
        out.write(image)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
