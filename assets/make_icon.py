#!/usr/bin/env python3
"""Draws the window icon, vedo-rask.ico: a clock face on the sidebar green, at 16, 24, 32, 48, 64 and 256 px.

Pure Python (no imaging library): each size is drawn with 4x4 supersampling and stored as a 32-bit BMP frame.
Run it from this folder to write the icon anew.
"""
import math
import struct

SIDEBAR = (0x12, 0x3D, 0x38)
MINT = (0x7E, 0xE0, 0xC4)
TEAL = (0x0F, 0x76, 0x6E)
WHITE = (0xFF, 0xFF, 0xFF)


def colour_at(x, y):
    """Colour and coverage of the point (x, y) in a unit square, or None outside the icon."""
    # Rounded square background.
    r = 0.2
    cx, cy = min(max(x, r), 1 - r), min(max(y, r), 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return None
    dx, dy = x - 0.5, y - 0.5
    d = math.hypot(dx, dy)
    if d > 0.36:
        return SIDEBAR
    if d > 0.30:
        return MINT
    # Hands: hour hand to 10 o'clock, minute hand to 12.
    def near_segment(ax, ay, bx, by, width):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - t * vx, py - t * vy) < width
    if d < 0.045:
        return TEAL
    if near_segment(0.5, 0.5, 0.5, 0.27, 0.032):
        return TEAL
    if near_segment(0.5, 0.5, 0.5 + 0.17 * math.cos(math.radians(210)), 0.5 + 0.17 * math.sin(math.radians(210)), 0.038):
        return TEAL
    return WHITE


def render(size):
    samples = 4
    pixels = []
    for row in range(size):
        line = []
        for col in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((col + (sx + 0.5) / samples) / size, (row + (sy + 0.5) / samples) / size)
                    if c is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += c[i]
            n = samples * samples
            if covered:
                line.append((round(total[0] / covered), round(total[1] / covered), round(total[2] / covered),
                             round(255 * covered / n)))
            else:
                line.append((0, 0, 0, 0))
        pixels.append(line)
    return pixels


def bmp_frame(size):
    pixels = render(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    data = bytearray()
    for line in reversed(pixels):  # bottom-up
        for r, g, b, a in line:
            data += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytes(mask_stride * size)  # all opaque: the alpha channel decides
    return header + bytes(data) + mask


def main():
    sizes = [16, 24, 32, 48, 64, 256]
    frames = [bmp_frame(s) for s in sizes]
    out = bytearray(struct.pack('<HHH', 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for size, frame in zip(sizes, frames):
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(frame), offset)
        offset += len(frame)
    for frame in frames:
        out += frame
    with open('vedo-rask.ico', 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
