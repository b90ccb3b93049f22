"""Compares what the window shows with the program's own screenshot.

usage: window_picture.py FRAMEBUFFER.xwd WINDOW_X WINDOW_Y WINDOW_W WINDOW_H SCREENSHOT.png

FRAMEBUFFER.xwd is the virtual X server's screen (Xvfb -fbdir), the window geometry comes
from xdotool. The window must hold the 640 x 350 screenshot scaled to the largest centred
4:3 rectangle with black bars around it. Exits 0 when it does, 1 with a reason otherwise.
"""

import struct
import sys
import zlib

import numpy as np


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    if bits_per_pixel != 32:
        raise SystemExit(f"framebuffer has {bits_per_pixel} bits per pixel, want 32")
    start = header_size + 12 * ncolors
    rows = np.frombuffer(data, dtype=np.uint8, count=bytes_per_line * height, offset=start)
    rows = rows.reshape(height, bytes_per_line)[:, : width * 4].reshape(height, width, 4)
    # 32-bit TrueColor, 0x00RRGGBB in the file's byte order.
    if byte_order == 0:  # LSBFirst: B G R x
        return rows[:, :, [2, 1, 0]].astype(np.int32)
    return rows[:, :, [1, 2, 3]].astype(np.int32)


def read_png_rgb(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path} is not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos : pos + 4])
        kind = data[pos + 4 : pos + 8]
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour_type = header[0], header[1], header[2], header[3]
    if depth != 8 or colour_type not in (2, 6):
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA PNG files are read here")
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    out = np.zeros((height, stride), dtype=np.int32)
    prev = np.zeros(stride, dtype=np.int32)
    for y in range(height):
        line = raw[y * (stride + 1) : (y + 1) * (stride + 1)]
        kind, cur = line[0], np.frombuffer(line[1:], dtype=np.uint8).astype(np.int32)
        if kind == 0:
            row = cur
        elif kind == 2:
            row = (cur + prev) & 255
        else:  # Sub, Average and Paeth need the running left neighbour
            row = np.zeros(stride, dtype=np.int32)
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                up = prev[i]
                upleft = prev[i - channels] if i >= channels else 0
                if kind == 1:
                    pred = left
                elif kind == 3:
                    pred = (left + up) // 2
                else:
                    p = left + up - upleft
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                    pred = left if pa <= pb and pa <= pc else (up if pb <= pc else upleft)
                row[i] = (cur[i] + pred) & 255
        out[y] = row
        prev = row
    return out.reshape(height, width, channels)[:, :, :3]


def letterbox(out_w, out_h):
    if out_w * 3 > out_h * 4:
        h = out_h
        w = (out_h * 4 + 1) // 3
    else:
        w = out_w
        h = (out_w * 3 + 2) // 4
    return (out_w - w) // 2, (out_h - h) // 2, w, h


def main(argv):
    fb_path, wx, wy, ww, wh, png_path = argv[1], *map(int, argv[2:6]), argv[6]
    frame = read_xwd(fb_path)
    window = frame[wy : wy + wh, wx : wx + ww]
    if window.shape[:2] != (wh, ww):
        return f"window {ww}x{wh}+{wx}+{wy} is not inside the {frame.shape[1]}x{frame.shape[0]} screen"
    shot = read_png_rgb(png_path)
    if shot.shape[:2] != (350, 640):
        return f"screenshot is {shot.shape[1]}x{shot.shape[0]}, want 640x350"

    rx, ry, rw, rh = letterbox(ww, wh)
    outside = np.ones((wh, ww), dtype=bool)
    outside[ry : ry + rh, rx : rx + rw] = False
    if window[outside].any():
        return f"the border around the picture {rw}x{rh}+{rx}+{ry} is not black"

    # Nearest-neighbour sampling of the screenshot at the centres of the window's pixels.
    xs = ((np.arange(rw) + 0.5) * 640 / rw).astype(int).clip(0, 639)
    ys = ((np.arange(rh) + 0.5) * 350 / rh).astype(int).clip(0, 349)
    want = shot[ys][:, xs]
    got = window[ry : ry + rh, rx : rx + rw]
    match = np.abs(got - want).max(axis=2) <= 8
    inked = (got.max(axis=2) > 0) | (want.max(axis=2) > 0)
    if not inked.any():
        return "the window and the screenshot are both black"
    # Counted where either has ink, so that the black background does not hide a shift;
    # rounding at the edges of the scaled pixels may differ by one window pixel.
    same = match[inked].mean()
    if same < 0.9:
        return f"the window shows a different picture: {100 * same:.1f} % of its pixels match"
    colours = {tuple(c) for c in got.reshape(-1, 3)[:: max(1, rw * rh // 20000)]}
    if len(colours) < 3:
        return "the window holds fewer than three colours"
    print(f"window {ww}x{wh}: picture {rw}x{rh}+{rx}+{ry}, {100 * same:.1f} % of pixels match")
    return None


if __name__ == "__main__":
    problem = main(sys.argv)
    if problem:
        print("window_picture:", problem)
        sys.exit(1)
