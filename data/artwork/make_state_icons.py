#!/usr/bin/env python3
# Draws the Object Browser's state icons, data/Data/obbr.pni: a PNG strip 96 x 16 of six
# 16 x 16 squares (visible, hidden, locked, unlocked, pinned, not pinned).
# Run from the repository root: python3 data/artwork/make_state_icons.py
import struct
import zlib

W, H = 96, 16
px = [[(255, 255, 255)] * W for _ in range(H)]


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def rect(x0, y0, x1, y1, c):
    for y in range(y0, y1):
        for x in range(x0, x1):
            put(x, y, c)


def eye(ox, shown):
    for x in range(2, 14):
        dy = int(round(3.2 * (1 - ((x - 7.5) / 6) ** 2)))
        put(ox + x, 8 - dy, (40, 40, 40))
        put(ox + x, 8 + dy, (40, 40, 40))
    if shown:
        rect(ox + 6, 6, ox + 10, 11, (40, 90, 180))
        rect(ox + 7, 7, ox + 9, 10, (0, 0, 0))
    else:
        for i in range(12):
            put(ox + 2 + i, 2 + i, (190, 30, 30))
            put(ox + 3 + i, 2 + i, (190, 30, 30))


def lock(ox, locked):
    rect(ox + 3, 8, ox + 13, 15, (200, 160, 40) if locked else (170, 170, 170))
    for y in range(3, 9):
        put(ox + 5, y if locked else y - 2, (60, 60, 60))
        put(ox + 10, y, (60, 60, 60))
    for x in range(5, 11):
        put(ox + x, 2 if locked else 1, (60, 60, 60))
    rect(ox + 7, 10, ox + 9, 13, (50, 50, 50))


def pin(ox, pinned):
    if pinned:
        rect(ox + 5, 2, ox + 11, 8, (200, 40, 40))
        rect(ox + 3, 8, ox + 13, 9, (200, 40, 40))
        for y in range(9, 15):
            put(ox + 8, y, (60, 60, 60))
    else:
        rect(ox + 8, 5, ox + 14, 11, (150, 150, 150))
        rect(ox + 7, 3, ox + 8, 13, (150, 150, 150))
        for x in range(1, 7):
            put(ox + x, 8, (60, 60, 60))


eye(0, True)
eye(16, False)
lock(32, True)
lock(48, False)
pin(64, True)
pin(80, False)


def chunk(tag, data):
    return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))


raw = b''.join(b'\x00' + bytes(v for p in row for v in p) for row in px)
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0)) +
       chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
with open('data/Data/obbr.pni', 'wb') as f:
    f.write(png)
