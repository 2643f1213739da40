#!/usr/bin/env python3
"""Tells whether a picture shows a colour gradient: counts the pixels of a binary PPM (P6) picture whose colour lies
within a tolerance of the straight line between two colours, and succeeds when they are at least a given share of
the picture.

    colour_probe.py PICTURE.ppm FROM TO SHARE [--tolerance N] [--png FILE]

FROM and TO are RRGGBB; SHARE is a fraction of the picture's pixels (0..1); the tolerance is a distance in 8-bit
levels (default 12). Prints the share found; --png also saves the picture it looked at as a PNG file.
"""
import argparse
import struct
import sys
import zlib

import numpy as np


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:  # magic, width, height, maximum; '#' starts a comment to the end of its line
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise ValueError(f"{path}: not an 8-bit binary PPM picture")
    width, height = int(fields[1]), int(fields[2])
    pixels = np.frombuffer(data, dtype=np.uint8, count=width * height * 3, offset=pos + 1)
    return pixels.reshape(height, width, 3)


def write_png(path, picture):
    height, width, _ = picture.shape
    rows = np.hstack([np.zeros((height, 1), dtype=np.uint8), picture.reshape(height, width * 3)])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows.tobytes(), 6)))
        f.write(chunk(b"IEND", b""))


def colour(text):
    return np.array([int(text[i:i + 2], 16) for i in (0, 2, 4)], dtype=np.float64)


def share_near_gradient(picture, start, end, tolerance):
    pixels = picture.reshape(-1, 3).astype(np.float64)
    direction = end - start
    t = np.clip((pixels - start) @ direction / (direction @ direction), 0.0, 1.0)
    distance = np.linalg.norm(pixels - (start + t[:, None] * direction), axis=1)
    return float(np.count_nonzero(distance <= tolerance)) / len(pixels)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("picture")
    parser.add_argument("start", type=colour)
    parser.add_argument("end", type=colour)
    parser.add_argument("share", type=float)
    parser.add_argument("--tolerance", type=float, default=12.0)
    parser.add_argument("--png")
    args = parser.parse_args()
    picture = read_ppm(args.picture)
    if args.png:
        write_png(args.png, picture)
    found = share_near_gradient(picture, args.start, args.end, args.tolerance)
    print(f"{found:.4f} of the pixels lie on the gradient")
    return 0 if found >= args.share else 1


if __name__ == "__main__":
    sys.exit(main())
