#!/usr/bin/env python3
"""Writes the baseline JPEG cover of the stand-in as a C++ byte array (stdout).

A tiny grey-scale baseline encoder with the standard luminance tables, so the cover needs no
image library and no download. Run it again only to change the picture.
"""
import math

W, H = 24, 32

QUANT = [
    16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
ZIGZAG = [
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DC_VALS = list(range(12))
AC_BITS = [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D]
AC_VALS = [
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
    0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3, 0xC4, 0xC5,
    0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8,
    0xF9, 0xFA]


def codes(bits, vals):
    table, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            table[vals[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return table


class BitWriter:
    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc, self.n = 0, 0

    def flush(self):
        while self.n:
            self.put(1, 1)


def category(v):
    return 0 if v == 0 else int(abs(v)).bit_length()


def bits_of(v):
    return v if v >= 0 else v + (1 << category(v)) - 1


def pixel(x, y):
    # A light cover with a darker band and a frame: something a picture box visibly shows.
    if x in (0, W - 1) or y in (0, H - 1):
        return 60
    if 10 <= y <= 17:
        return 90
    return 200 + (x * 2) % 40


def main():
    dc, ac = codes(DC_BITS, DC_VALS), codes(AC_BITS, AC_VALS)
    w, prev = BitWriter(), 0
    for by in range(0, H, 8):
        for bx in range(0, W, 8):
            block = [pixel(bx + i % 8, by + i // 8) - 128 for i in range(64)]
            coef = []
            for v in range(8):
                for u in range(8):
                    s = sum(block[y * 8 + x] * math.cos((2 * x + 1) * u * math.pi / 16) *
                            math.cos((2 * y + 1) * v * math.pi / 16)
                            for y in range(8) for x in range(8))
                    cu = 1 / math.sqrt(2) if u == 0 else 1
                    cv = 1 / math.sqrt(2) if v == 0 else 1
                    coef.append(0.25 * cu * cv * s)
            q = [int(round(coef[ZIGZAG[i]] / QUANT[ZIGZAG[i]])) for i in range(64)]
            diff, prev = q[0] - prev, q[0]
            w.put(*dc[category(diff)])
            w.put(bits_of(diff), category(diff))
            run = 0
            for i in range(1, 64):
                if q[i] == 0:
                    run += 1
                    continue
                while run > 15:
                    w.put(*ac[0xF0])
                    run -= 16
                symbol = (run << 4) | category(q[i])
                w.put(*ac[symbol])
                w.put(bits_of(q[i]), category(q[i]))
                run = 0
            if run:
                w.put(*ac[0x00])
    w.flush()

    def segment(marker, payload):
        return bytes([0xFF, marker]) + (len(payload) + 2).to_bytes(2, "big") + payload

    jpeg = bytearray(b"\xFF\xD8")
    jpeg += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    jpeg += segment(0xDB, b"\x00" + bytes(QUANT[ZIGZAG[i]] for i in range(64)))
    jpeg += segment(0xC0, b"\x08" + H.to_bytes(2, "big") + W.to_bytes(2, "big") + b"\x01\x01\x11\x00")
    jpeg += segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(DC_VALS))
    jpeg += segment(0xC4, b"\x10" + bytes(AC_BITS) + bytes(AC_VALS))
    jpeg += segment(0xDA, b"\x01\x01\x00\x00\x3F\x00")
    jpeg += w.out + b"\xFF\xD9"

    rows = [", ".join("0x%02X" % b for b in jpeg[i:i + 12]) for i in range(0, len(jpeg), 12)]
    print("    " + ",\n    ".join(rows) + ",")


main()
