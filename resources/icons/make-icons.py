#!/usr/bin/env python3
"""Draws the program's two icons as PNG files, with the standard library only.

mainicon.png: a white hand-held device, a screen above a round control pad.
window.png:   a blue car with red, green and orange speed streaks in a blue square frame.
Run it again after changing a picture; the PNG files are committed.
"""
import struct
import zlib

SIZE = 64  # drawn at 64 px; Qt scales down for 32 and 16 px


def canvas():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def fill(img, inside, colour):
    # four samples a pixel smooth the edges
    for y in range(SIZE):
        for x in range(SIZE):
            hits = sum(inside(x + dx, y + dy) for dx in (0.25, 0.75) for dy in (0.25, 0.75))
            if hits:
                a = colour[3] * hits / 4 / 255
                r0, g0, b0, a0 = img[y][x]
                out_a = a + a0 / 255 * (1 - a)
                if out_a == 0:
                    continue
                mix = lambda c, c0: round((c * a + c0 * a0 / 255 * (1 - a)) / out_a)
                img[y][x] = (mix(colour[0], r0), mix(colour[1], g0), mix(colour[2], b0), round(out_a * 255))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def save(img, name):
    raw = b"".join(b"\0" + b"".join(struct.pack("4B", *px) for px in row) for row in img)
    chunk = lambda tag, data: struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(name, "wb") as f:
        f.write(png)


def main_icon():
    img = canvas()
    fill(img, rounded_rect(14, 2, 50, 62, 8), (90, 100, 115, 255))      # outline
    fill(img, rounded_rect(16, 4, 48, 60, 7), (250, 250, 250, 255))     # white body
    fill(img, rounded_rect(20, 9, 44, 32, 2), (40, 90, 160, 255))       # screen
    fill(img, rounded_rect(22, 11, 42, 18, 1), (120, 180, 235, 255))    # screen glare
    fill(img, ring(32, 46, 10, 7), (120, 130, 145, 255))                # round pad
    fill(img, circle(32, 46, 3.5), (120, 130, 145, 255))                # pad centre
    save(img, "mainicon.png")


def window_icon():
    img = canvas()
    fill(img, rounded_rect(1, 1, 63, 63, 6), (30, 80, 190, 255))        # blue frame
    fill(img, rounded_rect(5, 5, 59, 59, 4), (235, 242, 255, 255))
    for y, colour in ((22, (220, 40, 40, 255)), (30, (40, 170, 60, 255)), (38, (245, 150, 20, 255))):
        fill(img, rounded_rect(7, y, 24, y + 3, 1.5), colour)           # speed streaks
    fill(img, rounded_rect(22, 28, 58, 42, 4), (30, 90, 210, 255))      # car body
    fill(img, rounded_rect(30, 19, 50, 31, 5), (30, 90, 210, 255))      # cabin
    fill(img, rounded_rect(33, 22, 47, 29, 2), (200, 225, 255, 255))    # windows
    for cx in (31, 50):
        fill(img, circle(cx, 43, 5.5), (25, 25, 35, 255))              # wheels
        fill(img, circle(cx, 43, 2.2), (190, 190, 200, 255))
    save(img, "window.png")


if __name__ == "__main__":
    main_icon()
    window_icon()
