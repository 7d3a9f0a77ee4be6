"""Small, dependency-free raster tools for the installer's artwork.

Everything here is plain Python so the art regenerates byte-for-byte on any
machine with python3: no image library, no fonts, no version drift.

Coordinates are window pixels, origin top-left, pixel (x, y) covering the
square [x, x+1) x [y, y+1).
"""

import math
import struct
import zlib

# ---------------------------------------------------------------------------
# Geometry


def rounded_corner(cx, cy, r, a0, a1, steps=None):
    """Points on an arc around (cx, cy), angles in degrees, y pointing down."""
    if steps is None:
        steps = max(4, int(r * 1.5))
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def circle(cx, cy, r, steps=None):
    if steps is None:
        steps = max(12, int(r * 4))
    return [(cx + r * math.cos(2 * math.pi * i / steps),
             cy + r * math.sin(2 * math.pi * i / steps)) for i in range(steps)]


def transform(poly, sx=1.0, sy=1.0, dx=0.0, dy=0.0, shear=0.0, base=0.0):
    """Scale, then shear x by (base - y) * shear (italics), then move."""
    out = []
    for x, y in poly:
        X = x * sx
        Y = y * sy
        X += (base - Y) * shear
        out.append((X + dx, Y + dy))
    return out


def signed_area(poly):
    a = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        a += x0 * y1 - x1 * y0
    return a / 2


def oriented(poly, clockwise=True):
    """Polygons are filled by non-zero winding; holes run the other way."""
    cw = signed_area(poly) > 0  # y points down, so positive means clockwise on screen
    return poly if cw == clockwise else list(reversed(poly))


def _crossings(polys, y):
    xs = []
    for poly in polys:
        n = len(poly)
        for i in range(n):
            x0, y0 = poly[i]
            x1, y1 = poly[(i + 1) % n]
            if y0 == y1:
                continue
            if y0 < y1:
                if y0 <= y < y1:
                    xs.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1))
            else:
                if y1 <= y < y0:
                    xs.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), -1))
    xs.sort()
    spans = []
    wind = 0
    start = None
    for x, d in xs:
        before = wind
        wind += d
        if before == 0 and wind != 0:
            start = x
        elif before != 0 and wind == 0:
            spans.append((start, x))
    return spans


def coverage(w, h, polys, ss=4):
    """Anti-aliased coverage (0..1) of the union of polys, ss sub-rows a pixel,
    exact horizontally."""
    cov = [[0.0] * w for _ in range(h)]
    ys = [p[1] for poly in polys for p in poly]
    if not ys:
        return cov
    y_lo = max(0, int(math.floor(min(ys))))
    y_hi = min(h, int(math.ceil(max(ys))) + 1)
    wgt = 1.0 / ss
    for py in range(y_lo, y_hi):
        row = cov[py]
        for s in range(ss):
            y = py + (s + 0.5) / ss
            for xa, xb in _crossings(polys, y):
                xa = max(0.0, xa)
                xb = min(float(w), xb)
                if xb <= xa:
                    continue
                ia = int(xa)
                ib = int(xb)
                if ia == ib:
                    row[ia] += (xb - xa) * wgt
                    continue
                row[ia] += (ia + 1 - xa) * wgt
                for i in range(ia + 1, min(ib, w)):
                    row[i] += wgt
                if ib < w:
                    row[ib] += (xb - ib) * wgt
    for row in cov:
        for i, v in enumerate(row):
            if v > 1.0:
                row[i] = 1.0
    return cov


def center_mask(w, h, polys):
    """Hard mask: a pixel is in when its centre is inside the union of polys.
    Used for the window outline, where every pixel must be plainly in or out."""
    mask = [[False] * w for _ in range(h)]
    for py in range(h):
        for xa, xb in _crossings(polys, py + 0.5):
            a = max(0, math.ceil(xa - 0.5))
            b = min(w, math.ceil(xb - 0.5))
            for x in range(a, b):
                mask[py][x] = True
    return mask


def distance_inside(mask):
    """Chessboard distance of each inside pixel to the nearest outside pixel
    (1 on the edge).  Pixels off the canvas count as outside."""
    h = len(mask)
    w = len(mask[0])
    INF = 1 << 20
    d = [[0 if not mask[y][x] else INF for x in range(w)] for y in range(h)]
    frontier = []
    for y in range(h):
        for x in range(w):
            if not mask[y][x]:
                continue
            edge = x == 0 or y == 0 or x == w - 1 or y == h - 1
            if not edge:
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        if not mask[y + dy][x + dx]:
                            edge = True
            if edge:
                d[y][x] = 1
                frontier.append((x, y))
    level = 1
    while frontier:
        nxt = []
        for x, y in frontier:
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    X, Y = x + dx, y + dy
                    if 0 <= X < w and 0 <= Y < h and d[Y][X] > level + 1:
                        d[Y][X] = level + 1
                        nxt.append((X, Y))
        frontier = nxt
        level += 1
    return d


# ---------------------------------------------------------------------------
# Colour


def hexrgb(s):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def ramp(stops, t):
    """Colour at t along [(t0, rgb), (t1, rgb), ...]."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, (t - t0) / (t1 - t0))
    return stops[-1][1]


def _dist2(a, b):
    # Weighted so that dark blues stay apart; plain luma weights would merge them.
    dr = a[0] - b[0]
    dg = a[1] - b[1]
    db = a[2] - b[2]
    return 3 * dr * dr + 4 * dg * dg + 2.5 * db * db


def nearest(palette, c):
    best = 0
    bd = None
    for i, p in enumerate(palette):
        d = _dist2(c, p)
        if bd is None or d < bd:
            best, bd = i, d
    return best


def checker(rgb, palette):
    """Each pixel gets the nearest palette colour or, where the even mix of two
    colours comes nearer, those two in a checkerboard.  Gradients become a few flat
    bands with a half-tone step between them: a row then holds few runs (an
    alternating pair is one run in RLE4), so the picture stays small, where an
    ordered dither's patterns cost nearly a byte per pixel pair."""
    cache = {}

    def clamp(v):
        return min(255, max(0, v))

    def choose(c):
        a = nearest(palette, c)
        pa = palette[a]
        b = nearest(palette, tuple(clamp(2 * c[i] - pa[i]) for i in range(3)))
        if b != a:
            pb = palette[b]
            half = tuple((pa[i] + pb[i]) / 2 for i in range(3))
            if _dist2(c, half) < _dist2(c, pa):
                return (a, b)
        return (a, a)

    out = []
    for y, row in enumerate(rgb):
        orow = []
        for x, c in enumerate(row):
            key = (int(round(c[0])), int(round(c[1])), int(round(c[2])))
            pair = cache.get(key)
            if pair is None:
                pair = cache[key] = choose(key)
            orow.append(pair[(x + y) & 1])
        out.append(orow)
    return out


# ---------------------------------------------------------------------------
# File formats


def ico(entries):
    """An icon file.  entries: list of ("4bit", indices, palette, mask) or
    ("32bit", rgba_rows, None, mask); mask rows are True where transparent."""
    images = []
    for kind, pix, palette, mask in entries:
        h = len(pix)
        w = len(pix[0])
        and_stride = ((w + 31) // 32) * 4
        andbits = bytearray()
        for y in range(h - 1, -1, -1):
            row = bytearray(and_stride)
            for x in range(w):
                if mask[y][x]:
                    row[x >> 3] |= 0x80 >> (x & 7)
            andbits += row
        if kind == "4bit":
            stride = ((w * 4 + 31) // 32) * 4
            xor = bytearray()
            for y in range(h - 1, -1, -1):
                row = bytearray(stride)
                for x in range(w):
                    v = 0 if mask[y][x] else pix[y][x]  # black under the mask, as Windows expects
                    row[x >> 1] |= (v << 4) if not x & 1 else v
                xor += row
            pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
            pal += b"\0\0\0\0" * (16 - len(palette))
            bpp, ncol = 4, 16
        else:
            xor = bytearray()
            for y in range(h - 1, -1, -1):
                for x in range(w):
                    r, g, b, a = pix[y][x]
                    xor += struct.pack("<BBBB", b, g, r, a)
            pal = b""
            bpp, ncol = 32, 0
        info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, bpp, 0, len(xor) + len(andbits), 0, 0, 0, 0)
        images.append((w, h, ncol, bpp, info + pal + bytes(xor) + bytes(andbits)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for w, h, ncol, bpp, blob in images:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, ncol, 0, 1, bpp, len(blob), offset)
        offset += len(blob)
    for *_, blob in images:
        out += blob
    return bytes(out)


def png(rgb_rows):
    """An 8-bit RGB PNG, for previews only."""
    h = len(rgb_rows)
    w = len(rgb_rows[0])
    raw = bytearray()
    for row in rgb_rows:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((int(r), int(g), int(b)))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def scale_rows(rows, k):
    out = []
    for row in rows:
        big = [p for p in row for _ in range(k)]
        for _ in range(k):
            out.append(list(big))
    return out


# ---------------------------------------------------------------------------
# Window region (RGNDATA, rectangles in bands)


def region_rects(mask):
    """Rectangles in the banded form Windows keeps: each band a run of rows
    with the same spans, bands sorted top to bottom, spans left to right."""
    bands = []
    for y, row in enumerate(mask):
        spans = []
        x = 0
        w = len(row)
        while x < w:
            if row[x]:
                s = x
                while x < w and row[x]:
                    x += 1
                spans.append((s, x))
            else:
                x += 1
        if not spans:
            continue
        if bands and bands[-1][1] == y and bands[-1][2] == spans:
            bands[-1][1] = y + 1
        else:
            bands.append([y, y + 1, spans])
    rects = []
    for top, bottom, spans in bands:
        for l, r in spans:
            rects.append((l, top, r, bottom))
    return rects


def rgndata(rects):
    left = min(r[0] for r in rects)
    top = min(r[1] for r in rects)
    right = max(r[2] for r in rects)
    bottom = max(r[3] for r in rects)
    body = struct.pack("<IIII4i", 32, 1, len(rects), 16 * len(rects), left, top, right, bottom)
    for r in rects:
        body += struct.pack("<4i", *r)
    return struct.pack("<I", len(body)) + body


def read_rgndata(blob, width, height):
    """Parse and check an outline file; returns (bound, rects)."""
    (n,) = struct.unpack_from("<I", blob, 0)
    assert n == len(blob) - 4, "length prefix %d, %d bytes follow" % (n, len(blob) - 4)
    size, kind, count, rsize, l, t, r, b = struct.unpack_from("<IIII4i", blob, 4)
    assert size == 32 and kind == 1, "header"
    assert count >= 1 and rsize == 16 * count and n == 32 + rsize, "counts"
    assert 0 <= l < r <= width and 0 <= t < b <= height, "bound outside the window"
    rects = [struct.unpack_from("<4i", blob, 36 + 16 * i) for i in range(count)]
    prev_band = None
    for i, (rl, rt, rr, rb) in enumerate(rects):
        assert l <= rl < rr <= r and t <= rt < rb <= b, "rect %d outside the bound" % i
        if prev_band is None or rt != prev_band[0]:
            if prev_band is not None:
                assert rt >= prev_band[1], "bands overlap at rect %d" % i
            prev_band = (rt, rb)
        else:
            assert rb == prev_band[1], "rect %d leaves its band" % i
            assert rl > rects[i - 1][2], "rect %d overlaps or touches its neighbour" % i
    assert min(x[0] for x in rects) == l and min(x[1] for x in rects) == t, "bound not tight"
    assert max(x[2] for x in rects) == r and max(x[3] for x in rects) == b, "bound not tight"
    # Adjacent bands with the same spans would have been one band.
    bands = []
    for rc in rects:
        if bands and bands[-1][0] == rc[1]:
            bands[-1][2].append((rc[0], rc[2]))
        else:
            bands.append([rc[1], rc[3], [(rc[0], rc[2])]])
    for a, c in zip(bands, bands[1:]):
        assert not (a[1] == c[0] and a[2] == c[2]), "band at y=%d not merged" % c[0]
    return (l, t, r, b), rects


def inside(rects, x, y):
    return any(l <= x < r and t <= y < b for l, t, r, b in rects)


# ---------------------------------------------------------------------------
# The main window's picture: palette indices, deflated


OUTSIDE = 16  # the index of a pixel outside the window's outline


def packed_picture(indices, mask, palette):
    """The picture as the program stores it: width and height (16 bits each, little
    endian), the number of colours n (one byte, at most 16), n colours as blue, green,
    red, then a raw deflate stream of one byte a pixel, rows top first: the pixel's
    palette index, or OUTSIDE where the pixel lies outside the outline (the program
    makes the window's outline from those)."""
    h = len(indices)
    w = len(indices[0])
    raw = bytes(indices[y][x] if mask[y][x] else OUTSIDE for y in range(h) for x in range(w))
    count = max(v for v in raw if v != OUTSIDE) + 1
    assert count <= 16
    head = struct.pack("<HHB", w, h, count) + b"".join(bytes((b, g, r)) for r, g, b in palette[:count])
    deflate = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    return head + deflate.compress(raw) + deflate.flush()


def read_packed_picture(data):
    """Parse and check a file written by packed_picture; returns (indices, mask, palette)."""
    w, h, count = struct.unpack_from("<HHB", data, 0)
    assert w > 0 and h > 0 and 1 <= count <= 16, "picture header"
    at = 5 + 3 * count
    palette = [(data[5 + 3 * i + 2], data[5 + 3 * i + 1], data[5 + 3 * i]) for i in range(count)]
    inflate = zlib.decompressobj(-15)
    raw = inflate.decompress(data[at:])
    assert inflate.eof and not inflate.unused_data, "the deflate stream ends with the file"
    assert len(raw) == w * h, "%d pixels for %d x %d" % (len(raw), w, h)
    assert all(v < count or v == OUTSIDE for v in raw), "an index beyond the palette"
    indices = [[0 if v == OUTSIDE else v for v in raw[y * w:(y + 1) * w]] for y in range(h)]
    mask = [[v != OUTSIDE for v in raw[y * w:(y + 1) * w]] for y in range(h)]
    return indices, mask, palette


def reduced(indices, mask, palette, stored_dpi, dpi, w, h):
    """The stored picture made smaller for dpi, as the program does it: window pixel x
    covers [x * stored_dpi, (x + 1) * stored_dpi) and stored pixel s covers
    [s * dpi, (s + 1) * dpi) (alike for y); a window pixel is inside when at least half
    its area is inside pixels, and its colour is the mean of the inside pixels it
    covers, weighted by the area, rounded to the nearest. Returns (rgb rows, mask);
    outside pixels are black."""
    sh = len(indices)
    sw = len(indices[0])

    def spans(n, limit):
        out = []
        for t in range(n):
            lo, hi = t * stored_dpi, (t + 1) * stored_dpi
            part = []
            for s in range(lo // dpi, min(limit, -(-hi // dpi))):
                o = min(hi, (s + 1) * dpi) - max(lo, s * dpi)
                if o > 0:
                    part.append((s, o))
            out.append(part)
        return out

    xs = spans(w, sw)
    ys = spans(h, sh)
    total = stored_dpi * stored_dpi
    rgb = []
    out_mask = []
    for y in range(h):
        row = []
        mrow = []
        for x in range(w):
            weight = r = g = b = 0
            for sy, oy in ys[y]:
                for sx, ox in xs[x]:
                    if mask[sy][sx]:
                        a = ox * oy
                        c = palette[indices[sy][sx]]
                        weight += a
                        r += a * c[0]
                        g += a * c[1]
                        b += a * c[2]
            inside = 2 * weight >= total
            mrow.append(inside)
            if inside:
                row.append(((r + weight // 2) // weight, (g + weight // 2) // weight,
                            (b + weight // 2) // weight))
            else:
                row.append((0, 0, 0))
        rgb.append(row)
        out_mask.append(mrow)
    return rgb, out_mask


def fnv32(data):
    """FNV-1a, 32 bits: a short name for a mask or a picture that tests can compare."""
    value = 0x811C9DC5
    for byte in data:
        value = ((value ^ byte) * 0x01000193) & 0xFFFFFFFF
    return value
