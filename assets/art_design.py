"""Draws the installer's artwork: the main window's background and outline,
the licence/program icon and the two button glyphs.

Usage: art_design.py OUT_DIR PREVIEW_DIR

Design language: a dark navy panel with a folder-like tab at the top left,
one corner cut away on a 1:2 diagonal.  The same 1:2 slope is used for the
tab's flank and the stripes in the lower left, because the three check boxes
of the main window step down-right at about that slope; the art follows the
controls rather than fighting them.
"""

import os
import struct
import sys

import art_tools as T

W, H = 423, 356

# Panel outline (window pixels).  Everything the controls need lies well inside.
LEFT, RIGHT, TOP, BOTTOM = 4, 419, 26, 352
TAB_TOP, TAB_RIGHT = 2, 196          # the tab's top edge ends here, then slopes 1:2 down to TOP
CUT_Y = 272                          # the lower-left cut starts on the left edge here ...
CUT_X = LEFT + 2 * (BOTTOM - CUT_Y)  # ... and meets the bottom edge here (slope 1:2)
R_TAB, R_PANEL = 8, 10

# Where the real controls go (left, top, width, height); kept calm and dark in the art,
# and used for the preview mock-up.
TEXT_BOXES = [(64, 38, 300, 18), (98, 62, 260, 17)]   # white text on its own black box
PICTURE = (40, 32, 32, 32)
CHECKS = [((76, 138), (96, 138, 130, 13)), ((112, 156), (132, 156, 115, 13)),
          ((150, 174), (170, 174, 140, 13))]
PATH_LABEL = (114, 200, 96, 13)
SEARCH = (252, 202, 67, 15)
EDIT = (114, 216, 205, 22)
BUTTONS = [(114, 246, 113, 23), (234, 246, 86, 23)]

# Points that tests of the outline can rely on.
INSIDE_POINTS = [(200, 150), (10, 100)]
OUTSIDE_POINTS = [(0, 0), (422, 354), (20, 300), (300, 10)]

PAL = {
    "black": "000000", "ink": "040a16", "navy1": "08162c", "navy2": "0e2444",
    "blue": "173860", "steel": "22527e", "teal0": "072a34", "teal1": "0c4654",
    "teal2": "147282", "teal3": "22a2b2", "cyan": "5ad8e6", "ice": "bff4fa",
    "white": "ffffff", "amberd": "6a4610", "amber": "e8a83a", "slate": "7890a8",
}
NAMES = list(PAL)
PALETTE = [T.hexrgb(PAL[n]) for n in NAMES]
C = {n: T.hexrgb(v) for n, v in PAL.items()}
IDX = {n: i for i, n in enumerate(NAMES)}


def outline_polygon(k=1):
    """The window's outline at k times the design's size (k = 1: window pixels at 96 DPI)."""
    pts = []
    pts += T.rounded_corner(k * (LEFT + R_TAB), k * (TAB_TOP + R_TAB), k * R_TAB, 180, 270)
    pts += [(k * TAB_RIGHT, k * TAB_TOP), (k * (TAB_RIGHT + 2 * (TOP - TAB_TOP)), k * TOP)]
    pts += T.rounded_corner(k * (RIGHT - R_PANEL), k * (TOP + R_PANEL), k * R_PANEL, 270, 360)
    pts += T.rounded_corner(k * (RIGHT - R_PANEL), k * (BOTTOM - R_PANEL), k * R_PANEL, 0, 90)
    pts += [(k * CUT_X, k * BOTTOM), (k * LEFT, k * CUT_Y)]
    return T.oriented(pts)


# ---------------------------------------------------------------------------
# Lettering

# A 5x7 pixel face for the small caption in the tab (only the letters we use).
PIXEL_FONT = {
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
}


def pixel_text(fixed, x, y, text, colour, spacing=2, k=1):
    """The pixel face at k times its size: each of its pixels a k x k square (the face
    is made of whole pixels; it has no finer shape to draw)."""
    for ch in text:
        if ch == " ":
            x += 4 * k
            continue
        glyph = PIXEL_FONT[ch]
        for dy, row in enumerate(glyph):
            for dx, c in enumerate(row):
                if c == "#":
                    for yy in range(k):
                        for xx in range(k):
                            fixed[y + k * dy + yy][x + k * dx + xx] = colour
        x += k * (len(glyph[0]) + spacing)
    return x


def _r(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


class _Hole(list):
    is_hole = True


def _hole(poly):
    return _Hole(T.oriented(poly, clockwise=False))


def big_letters():
    """Geometric capitals on a 10 x 14 grid, straight strokes and cut corners
    like the window itself.  Returns {letter: (advance, [polygons])}."""
    s, c, w = 2.8, 3.0, 3.4
    k = c * 0.55
    L = {}
    L["Z"] = (10, [_r(0, 0, 10, s), _r(0, 14 - s, 10, 14),
                   [(10 - w, s - 0.1), (10, s - 0.1), (w, 14 - s + 0.1), (0, 14 - s + 0.1)]])
    cb = 7.0  # crossbar top
    L["A"] = (10, [[(0, 14), (0, c), (c, 0), (10 - c, 0), (10, c), (10, 14), (10 - s, 14),
                    (10 - s, cb + s * 0.85), (s, cb + s * 0.85), (s, 14)],
                   _hole([(s + k, s), (10 - s - k, s), (10 - s, s + k), (10 - s, cb), (s, cb), (s, s + k)])])
    L["N"] = (10, [_r(0, 0, s, 14), _r(10 - s, 0, 10, 14), [(0, 0), (w, 0), (10, 14), (10 - w, 14)]])
    L["D"] = (10, [[(0, 0), (10 - c, 0), (10, c), (10, 14 - c), (10 - c, 14), (0, 14)],
                   _hole([(s, s), (10 - s - k, s), (10 - s, s + k), (10 - s, 14 - s - k),
                          (10 - s - k, 14 - s), (s, 14 - s)])])
    L["O"] = (10, [[(c, 0), (10 - c, 0), (10, c), (10, 14 - c), (10 - c, 14), (c, 14), (0, 14 - c), (0, c)],
                   _hole([(s + k, s), (10 - s - k, s), (10 - s, s + k), (10 - s, 14 - s - k),
                          (10 - s - k, 14 - s), (s + k, 14 - s), (s, 14 - s - k), (s, s + k)])])
    hb = 8.4
    L["R"] = (10, [[(0, 0), (10 - c, 0), (10, c), (10, hb - c * 0.7), (10 - c * 0.7, hb), (0, hb)],
                   _hole([(s, s), (10 - s - k, s), (10 - s, s + k), (10 - s, hb - s - k * 0.6),
                          (10 - s - k * 0.6, hb - s), (s, hb - s)]),
                   _r(0, 0, s, 14),
                   [(3.4, hb - s), (3.4 + w, hb - s), (10, 14), (10 - w, 14)]])
    L["I"] = (s, [_r(0, 0, s, 14)])
    L["K"] = (10, [_r(0, 0, s, 14),
                   [(s - 0.2, 5.6), (10 - w, 0), (10, 0), (s - 0.2, 9.6)],
                   [(s + 0.6, 6.2), (s + 0.6 + w, 6.2), (10, 14), (10 - w, 14)]])
    # Solid parts run clockwise; _hole already turned the counters the other way.
    return {ch: (adv, [p if getattr(p, "is_hole", False) else T.oriented(p) for p in polys])
            for ch, (adv, polys) in L.items()}


def word_polygons(text, x, y, height, spacing=3.2, shear=0.22):
    letters = big_letters()
    u = height / 14.0
    polys = []
    pen = 0.0
    for ch in text:
        adv, ps = letters[ch]
        for p in ps:
            polys.append(T.transform(p, u, u, x + pen * u, y, shear=shear, base=14 * u))
        pen += adv + spacing
    return polys, (pen - spacing) * u


# ---------------------------------------------------------------------------
# Main window background


def background(k=1):
    """The picture at k times the design's size: the same design with every place and
    size times k, its gradients evaluated and half-toned at each of the larger picture's
    pixels, its rims, rules, stripes and lettering drawn at the larger size. Returns the
    palette indices and the mask (True inside the outline)."""
    w, h = k * W, k * H
    poly = outline_polygon(k)
    mask = T.center_mask(w, h, [poly])
    dist = T.distance_inside(mask)

    def design(p):
        # A pixel's centre in the design's coordinates (the pixel itself at k = 1).
        return (p + 0.5) / k - 0.5 if k != 1 else p

    rgb = [[C["black"]] * w for _ in range(h)]
    fixed = [[None] * w for _ in range(h)]

    banner_bottom = 93
    for y in range(h):
        v = design(y)
        for x in range(w):
            if not mask[y][x]:
                continue
            u = design(x)
            if y < k * TOP:
                # Tab: a slightly lifted navy, lighter at the top like brushed metal.
                t = (v - TAB_TOP) / (TOP - TAB_TOP)
                col = T.mix(C["blue"], C["navy1"], T.smooth(t))
                col = T.mix(col, C["navy2"], 0.35 * T.smooth((u - 120) / 120.0))
            elif y < k * banner_bottom:
                # Title banner: black where the picture and the text boxes start,
                # opening into a teal glow towards the right.
                t = T.smooth((u - 150) / 270.0)
                col = T.mix(C["black"], C["navy2"], t)
                gx, gy = (u - 396) / 170.0, (v - 46) / 70.0
                g = max(0.0, 1.0 - (gx * gx + gy * gy)) ** 2
                col = T.mix(col, C["teal2"], 0.85 * g)
                # a faint sheen along the banner's lower edge
                e = max(0.0, 1.0 - (banner_bottom - v) / 12.0) * T.smooth((u - 60) / 200.0)
                col = T.mix(col, C["teal0"], 0.6 * e)
            else:
                # Body: deep navy fading to black towards the bottom.
                t = (v - banner_bottom) / (BOTTOM - banner_bottom)
                col = T.ramp([(0.0, T.mix(C["navy1"], C["navy2"], 0.5)), (0.45, C["navy1"]),
                              (1.0, C["ink"])], t)
                # A soft band running with the check boxes' staircase, just under them.
                d = (v - (176 + 0.5 * (u - 82))) / 26.0
                band = max(0.0, 1.0 - d * d) * T.smooth((u - 20) / 60.0) * T.smooth((400 - u) / 120.0)
                col = T.mix(col, C["navy2"], 0.55 * band)
            rgb[y][x] = col

    # The tab sits on the panel: a thin rule continues the top edge under it.
    for y in range(k * TOP, k * TOP + k):
        for x in range(k * LEFT, k * (TAB_RIGHT + 2 * (TOP - TAB_TOP))):
            if mask[y][x] and dist[y][x] > 3 * k:
                fixed[y][x] = IDX["teal1"]
    # A glow rule under the banner, stepped so it stays crisp in 16 colours.
    for x in range(w):
        d = abs(design(x) - 360)
        for y in range(k * banner_bottom, k * banner_bottom + k):
            if not mask[y][x] or dist[y][x] <= 3 * k:
                continue
            for lim, name in ((22, "ice"), (70, "cyan"), (140, "teal3"), (215, "teal2"), (290, "teal1"),
                              (999, "teal0")):
                if d < lim:
                    fixed[y][x] = IDX[name]
                    break
            if d < 215:
                fixed[y + k][x] = IDX["teal0"]

    # Stripes parallel to the lower-left cut, fading as they move inwards.
    # Each stripe ends in a dimmer step so it fades rather than stops.
    fade = {"teal2": "teal1", "teal1": "teal0", "teal0": "navy2"}
    for off, name, x_end in ((9, "teal2", 104), (15, "teal1", 96), (21, "teal0", 88)):
        for x in range(k * (LEFT + 3), k * x_end):
            top = k * (CUT_Y - off) + (x - k * LEFT) // 2
            for y in range(top, top + k):
                if mask[y][x] and dist[y][x] > 3 * k:
                    fixed[y][x] = IDX[fade[name] if x >= k * (x_end - 18) else name]

    # The product's name, large and faint, in the free space lower right.
    polys, width = word_polygons("ZANDORIK", 0, 0, 30 * k)
    x0 = k * (RIGHT - 14) - width
    y0 = k * (BOTTOM - 14 - 30)
    polys = [T.transform(p, dx=x0, dy=y0) for p in polys]
    cov = T.coverage(w, h, polys)
    for y in range(y0 - k, y0 + 32 * k):
        t = (design(y) - y0 / k) / 30.0 if k != 1 else (y - y0) / 30.0
        for x in range(w):
            a = cov[y][x]
            if a > 0 and mask[y][x]:
                ink = T.ramp([(0.0, C["teal1"]), (0.55, C["teal0"]), (1.0, C["navy1"])], t)
                rgb[y][x] = T.mix(rgb[y][x], ink, a)

    # Logo mark in the tab.
    logo(fixed, 12 * k, 6 * k, 16 * k, k)
    x = pixel_text(fixed, 36 * k, 11 * k, "ZANDORIK", IDX["ice"], k=k)
    pixel_text(fixed, x + 7 * k, 11 * k, "INSTALLATION", IDX["teal3"], k=k)

    # Border exactly on the outline: a lit rim, a black groove, a dim inner rim.
    for y in range(h):
        for x in range(w):
            d = dist[y][x]
            if 1 <= d <= k:
                dl = ((design(x) - 30) ** 2 + (design(y) - 10) ** 2) ** 0.5
                fixed[y][x] = IDX["cyan"] if dl < 110 else IDX["teal3"] if dl < 330 else IDX["teal2"]
            elif k < d <= 2 * k:
                fixed[y][x] = IDX["black"]
            elif 2 * k < d <= 3 * k:
                fixed[y][x] = IDX["teal1"]

    idx = T.checker(rgb, PALETTE)
    for y in range(h):
        for x in range(w):
            if not mask[y][x]:
                idx[y][x] = IDX["black"]
            elif fixed[y][x] is not None:
                idx[y][x] = fixed[y][x]
    # Keep the picture slot and the text boxes' surroundings plain.
    px, py, pw, ph = PICTURE
    for y in range(k * (py - 2), k * (py + ph + 2)):
        for x in range(k * (px - 2), k * (px + pw + 2)):
            idx[y][x] = IDX["black"]
    return idx, mask


def logo(fixed, x0, y0, size, k=1):
    """The Zandorik mark: a cut-corner tile with a Z whose stroke steps down
    like the check boxes.  Drawn hard-edged so it stays crisp at 16 px; at k times
    that size its corners are cut and its bevel is drawn k pixels wide."""
    s = size
    c = 2 * k
    tile = [(c, 0), (s, 0), (s, s - c), (s - c, s), (0, s), (0, c)]
    tile = [(x0 + x, y0 + y) for x, y in tile]
    cov = T.coverage(x0 + s + 2, y0 + s + 2, [T.oriented(tile)])
    for y in range(y0, y0 + s):
        for x in range(x0, x0 + s):
            if cov[y][x] >= 0.5:
                fixed[y][x] = IDX["teal3"] if (x - x0) + (y - y0) < s - k else IDX["teal2"]

    def off(x, y):
        return not (x0 <= x < x0 + s and y0 <= y < y0 + s) or fixed[y][x] is None

    for y in range(y0, y0 + s):
        for x in range(x0, x0 + s):
            if fixed[y][x] is None:
                continue
            near = range(1, k + 1)
            if any(off(x, y - j) or off(x - j, y) for j in near):
                fixed[y][x] = IDX["cyan"]
            elif any(off(x, y + j) or off(x + j, y) for j in near):
                fixed[y][x] = IDX["teal1"]
    z = z_mark(s)
    for (x, y), name in z.items():
        fixed[y0 + y][x0 + x] = IDX[name]


def z_mark(s):
    """Pixels of the white Z inside a tile of size s (s >= 16)."""
    out = {}
    m = 3 if s < 20 else 4
    top, bot = m, s - m - 1
    lft, rgt = m, s - m - 1
    th = 2 if s < 24 else 3
    for x in range(lft, rgt + 1):
        for t in range(th):
            out[(x, top + t)] = "white"
            out[(x, bot - t)] = "white"
    # the diagonal, two pixels per row like the window's 1:2 cut, steps down-left
    rows = list(range(top + th, bot - th + 1))
    span = rgt - lft
    for i, y in enumerate(rows):
        cx = rgt - round((i + 0.5) * span / len(rows))
        for x in range(cx - 1, cx + 2):
            if lft <= x <= rgt:
                out[(x, y)] = "white"
    # a single warm spark at the tile's corner
    out[(s - 3, 2)] = "amber"
    return out


# ---------------------------------------------------------------------------
# Icon: a licence sheet with the product's seal

VGA = [T.hexrgb(h) for h in ("000000 800000 008000 808000 000080 800080 008080 c0c0c0 "
                             "808080 ff0000 00ff00 ffff00 0000ff ff00ff 00ffff ffffff").split()]


def icon():
    N = 32
    layers = []  # (polygons, rgb for the true-colour image, VGA index for the 16-colour one)
    page = [(4, 1), (19, 1), (25, 7), (25, 30), (4, 30)]
    layers.append(([T.oriented([(3, 0), (20, 0), (26, 6), (26, 31), (3, 31)])], (10, 16, 30), 0))
    layers.append(([T.oriented(page)], (250, 252, 255), 15))
    layers.append(([T.oriented([(19, 1), (19, 7), (25, 7)])], (176, 196, 214), 7))
    for y, x1 in ((5, 17), (8, 22), (11, 22), (14, 12)):
        layers.append(([T.oriented(_r(7, y, x1, y + 1.6))], (120, 136, 160), 8))
    # ribbon tails, under the seal and showing below it
    layers.append(([T.oriented([(15, 24), (19, 24), (19, 32), (17, 30), (15, 32)]),
                    T.oriented([(24, 24), (28, 24), (28, 32), (26, 30), (24, 32)])],
                   (232, 168, 58), 11))
    # seal: dark rim, teal disc, light inner ring, white Z
    cx, cy = 21.5, 20.5
    layers.append(([T.circle(cx, cy, 7.9, 48)], (6, 22, 52), 4))
    layers.append(([T.circle(cx, cy, 6.8, 48)], (24, 150, 168), 6))
    layers.append(([T.oriented(T.circle(cx, cy, 5.9, 48)), _hole(T.circle(cx, cy, 5.0, 48))],
                   (150, 232, 240), 14))
    # The Z is laid on whole pixels so both images keep it sharp.
    zs = [_r(19, 18, 25, 19), _r(19, 23, 25, 24),
          _r(22, 19, 24, 20), _r(21, 20, 23, 21), _r(20, 21, 22, 22), _r(19, 22, 21, 23)]
    layers.append(([T.oriented(p) for p in zs], (255, 255, 255), 15))

    rgba = [[(0, 0, 0, 0)] * N for _ in range(N)]
    ind = [[None] * N for _ in range(N)]
    for polys, col, vga in layers:
        cov = T.coverage(N, N, polys, ss=8)
        for y in range(N):
            for x in range(N):
                a = cov[y][x]
                if a <= 0:
                    continue
                r, g, b, A = rgba[y][x]
                A0 = A / 255.0
                Aout = a + A0 * (1 - a)
                mixc = [(col[i] * a + (r, g, b)[i] * A0 * (1 - a)) / Aout for i in range(3)]
                rgba[y][x] = (round(mixc[0]), round(mixc[1]), round(mixc[2]), round(Aout * 255))
                if a >= 0.5:
                    ind[y][x] = vga
    mask32 = [[rgba[y][x][3] == 0 for x in range(N)] for y in range(N)]
    mask4 = [[ind[y][x] is None for x in range(N)] for y in range(N)]
    ind4 = [[0 if v is None else v for v in row] for row in ind]
    data = T.ico([("4bit", ind4, VGA, mask4), ("32bit", rgba, None, mask32)])
    return data, rgba, ind4, mask4


# ---------------------------------------------------------------------------
# Button glyphs

GPAL_NAMES = ["key", "black", "white", "silver", "grey", "dgrey", "dgreen", "green", "lgreen",
              "pgreen", "dred", "red", "lred", "pred"]
GPAL = [T.hexrgb(h) for h in ("ff00ff 000000 ffffff c0c0c0 808080 404040 0c5a18 22982e 5cca48 "
                              "c4f2a8 7a1010 cc2424 ee6452 ffc0b0").split()]
G = {n: i for i, n in enumerate(GPAL_NAMES)}


def shaded(mask, dark, mid, light, pale):
    """Bevel a hard mask, lit from the top left: a dark rim facing down-right,
    a light rim facing up-left, and a pale glint one pixel inside that."""
    h = len(mask)
    w = len(mask[0])
    out = {}

    def m(x, y):
        return 0 <= x < w and 0 <= y < h and mask[y][x]

    for y in range(h):
        for x in range(w):
            if not mask[y][x]:
                continue
            if not (m(x + 1, y) and m(x, y + 1) and m(x + 1, y + 1)):
                out[(x, y)] = dark
            elif not (m(x - 1, y) and m(x, y - 1)):
                out[(x, y)] = light
            else:
                out[(x, y)] = mid
    # The glint: mid pixels right under a light rim that runs at least two pixels.
    for (x, y), c in list(out.items()):
        if c == mid and out.get((x, y - 1)) == light and out.get((x - 1, y - 1)) == light \
                and out.get((x + 1, y)) == mid:
            out[(x, y)] = pale
    return out


def glyph_mask(polys, n):
    cov = T.coverage(n, n, [T.oriented(p) for p in polys], ss=8)
    return [[cov[y][x] >= 0.5 for x in range(n)] for y in range(n)]


# The DPIs the glyphs are drawn for besides 96 (125 % to 200 %): the program takes the
# one nearest to its window's DPI.  Each is drawn from the same shapes at its size,
# never enlarged from a smaller one.
GLYPH_DPIS = [120, 144, 168, 192]
GLYPH_SIZE = 18


def glyph_size(dpi):
    """The glyph's side at `dpi`, rounded as the program rounds every length."""
    return (GLYPH_SIZE * dpi + 48) // 96


def scaled_shape(points, n):
    f = n / float(GLYPH_SIZE)
    return [(x * f, y * f) for x, y in points]


def glyph_ok(n=GLYPH_SIZE):
    check = [(1.2, 9.4), (4.2, 6.6), (7.2, 9.6), (14.0, 2.2), (16.9, 5.0), (7.2, 15.6)]
    mask = glyph_mask([scaled_shape(check, n)], n)
    img = [[G["key"]] * n for _ in range(n)]
    for (x, y), c in shaded(mask, G["dgreen"], G["green"], G["lgreen"], G["pgreen"]).items():
        img[y][x] = c
    assert img[n - 1][0] == G["key"]
    return img


def glyph_cancel(n=GLYPH_SIZE):
    a = [(2.2, 4.4), (4.4, 2.2), (15.8, 13.6), (13.6, 15.8)]
    b = [(13.6, 2.2), (15.8, 4.4), (4.4, 15.8), (2.2, 13.6)]
    mask = glyph_mask([scaled_shape(a, n), scaled_shape(b, n)], n)
    img = [[G["key"]] * (2 * n) for _ in range(n)]
    for (x, y), c in shaded(mask, G["dred"], G["red"], G["lred"], G["pred"]).items():
        img[y][x] = c
    # Disabled: the usual etched look, a white copy one pixel down-right under a grey one.
    for y in range(n):
        for x in range(n):
            if mask[y][x] and x + 1 < n and y + 1 < n:
                img[y + 1][n + x + 1] = G["white"]
    for y in range(n):
        for x in range(n):
            if mask[y][x]:
                img[y][n + x] = G["grey"]
    assert img[n - 1][0] == G["key"]
    return img


# ---------------------------------------------------------------------------
# Checks and previews


def check_glyph(path, w, h, drawn):
    with open(path, "rb") as f:
        rows, mask, pal = T.read_packed_picture(f.read())
    assert len(rows) == h and len(rows[0]) == w, "%s: %dx%d" % (path, len(rows[0]), len(rows))
    assert rows == drawn and all(all(row) for row in mask), "%s: not the glyph drawn" % path
    assert pal == GPAL[:len(pal)], "%s: colours" % path
    key = rows[h - 1][0]
    # The transparent colour must be nowhere that shows; the frame of the glyph is allowed.
    used = {v for row in rows for v in row}
    assert key in used
    for row in rows:
        for x, v in enumerate(row):
            if v == key:
                continue
            assert pal[v] != pal[key], "%s: a visible pixel has the transparent colour" % path
    return rows, pal


def check_ico(path):
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert reserved == 0 and kind == 1 and count >= 1
    found32 = False
    for i in range(count):
        w, h, ncol, _, planes, bpp, size, off = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        assert off + size <= len(data)
        hs, bw, bh, bplanes, bbpp = struct.unpack_from("<IiiHH", data, off)
        assert hs == 40 and bw == w and bh == 2 * h and bbpp == bpp
        stride = ((w * bpp + 31) // 32) * 4
        and_stride = ((w + 31) // 32) * 4
        pal = 4 * 16 if bpp == 4 else 0
        assert size == 40 + pal + stride * h + and_stride * h, "icon image %d size" % i
        found32 |= w == 32
    assert found32


# The scales the picture is stored at, as (DPI, k): drawn at k times the design's size.
# Between them the program makes the picture smaller from the next larger one stored
# (tools.reduced); above the largest it repeats that one's pixels.
STORED = [(96, 1), (192, 2)]
REDUCED_DPIS = [120, 144, 168]


def mul_div(v, dpi):
    return (v * dpi + 48) // 96


def check_picture_at(mask, boxes, dpi, exact):
    """The outline the program makes from the picture's mask at dpi: well-formed bands,
    its bound (exactly the design's scaled where the picture is drawn at that scale,
    within a pixel of it where the program reduces one), the points inside and outside
    scaled, and every control (placed and sized as the program scales them) clear of
    the border, whose width scales too. Returns the number of rectangles."""
    w, h = mul_div(W, dpi), mul_div(H, dpi)
    assert len(mask) == h and len(mask[0]) == w, "at %d DPI the picture is not %dx%d" % (dpi, w, h)
    rects = T.region_rects(mask)
    bound, _ = T.read_rgndata(T.rgndata(rects), w, h)
    want = [(e * dpi + 95) // 96 for e in (LEFT, TAB_TOP, RIGHT, BOTTOM)]
    slack = 0 if exact else 1
    assert all(abs(got - e) <= slack for got, e in zip(bound, want)), \
        "at %d DPI the outline's bound is %s, not %s" % (dpi, bound, want)
    for p in INSIDE_POINTS:
        assert mask[mul_div(p[1], dpi)][mul_div(p[0], dpi)], (dpi, p)
    for p in OUTSIDE_POINTS:
        assert not mask[mul_div(p[1], dpi)][mul_div(p[0], dpi)], (dpi, p)
    # The border is three design pixels wide: at this scale, three times dpi / 96.
    dist = T.distance_inside(mask)
    clear = 6 * dpi // 96
    for (x, y, bw, bh) in boxes:
        sx, sy = mul_div(x, dpi), mul_div(y, dpi)
        for yy in range(sy, sy + mul_div(bh, dpi)):
            for xx in range(sx, sx + mul_div(bw, dpi)):
                assert dist[yy][xx] > clear, \
                    "at %d DPI the control at %d,%d is too near the edge" % (dpi, x, y)
    return len(rects)


def write_preview(dirname, idx, mask):
    os.makedirs(dirname, exist_ok=True)
    grey = (200, 200, 200)
    plain = [[PALETTE[idx[y][x]] if mask[y][x] else grey
              for x in range(W)] for y in range(H)]
    # Mock-up: roughly what the window looks like with its controls.
    mock = [list(r) for r in plain]

    def fill(x, y, w, h, c):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                mock[yy][xx] = c

    def frame(x, y, w, h, tl, br):
        for xx in range(x, x + w):
            mock[y][xx] = tl
            mock[y + h - 1][xx] = br
        for yy in range(y, y + h):
            mock[yy][x] = tl
            mock[yy][x + w - 1] = br

    def fake_text(x, y, w, h, c, words):
        cx = x
        mid = y + h // 2 - 3
        for n in words:
            ww = n * 6
            if cx + ww > x + w:
                break
            fill(cx, mid, ww, 7, c)
            cx += ww + 4

    for (x, y, w, h), words in zip(TEXT_BOXES, ([8, 3, 7, 5], [9, 5, 6, 7])):
        fill(x, y, sum(words) * 6 + 4 * len(words) + 4, h, (0, 0, 0))
        fake_text(x + 2, y, w, h, (255, 255, 255), words)
    for (cx, cy), (x, y, w, h) in CHECKS:
        fill(cx, cy, 13, 13, (255, 255, 255))
        frame(cx, cy, 13, 13, (128, 128, 128), (224, 224, 224))
        fake_text(x, y, w, h, (255, 255, 255), [5, 2, 3, 5, 4])
    fake_text(*PATH_LABEL, (255, 255, 255), [12, 4])
    for (x, y, w, h) in [SEARCH] + BUTTONS:
        fill(x, y, w, h, (192, 192, 192))
        frame(x, y, w, h, (255, 255, 255), (64, 64, 64))
    fill(*EDIT, (255, 255, 255))
    frame(*EDIT, (64, 64, 64), (255, 255, 255))
    guides = [list(r) for r in plain]
    for (x, y, w, h) in TEXT_BOXES + [PICTURE, PATH_LABEL, SEARCH, EDIT] + BUTTONS + \
            [b for _, b in CHECKS] + [(cx, cy, 13, 13) for (cx, cy), _ in CHECKS]:
        for xx in range(x, x + w):
            guides[y][xx] = guides[y + h - 1][xx] = (255, 0, 255)
        for yy in range(y, y + h):
            guides[yy][x] = guides[yy][x + w - 1] = (255, 0, 255)
    for name, rows in (("background", plain), ("background-mock", mock), ("background-guides", guides)):
        with open(os.path.join(dirname, name + ".png"), "wb") as f:
            f.write(T.png(rows))
    with open(os.path.join(dirname, "background-mock-2x.png"), "wb") as f:
        f.write(T.png(T.scale_rows(mock, 2)))


def write_small_previews(dirname, ico_rgba, ico4, mask4, ok, cancel):
    """Both icon images and both glyphs on navy, white and button grey, 8x."""
    pad = 4
    rows = []
    for bg in ((0, 0, 128), (255, 255, 255), (192, 192, 192)):
        band = [[bg] * (5 * pad + 32 + 32 + 18 + 36) for _ in range(32 + 2 * pad)]
        for y in range(32):
            for x in range(32):
                r, g, b, a = ico_rgba[y][x]
                A = a / 255.0
                band[pad + y][pad + x] = tuple(round(c * A + k * (1 - A)) for c, k in zip((r, g, b), bg))
                if not mask4[y][x]:
                    band[pad + y][2 * pad + 32 + x] = VGA[ico4[y][x]]
        ox = 3 * pad + 64
        for img, w in ((ok, 18), (cancel, 36)):
            key = img[17][0]
            for y in range(18):
                for x in range(w):
                    if img[y][x] != key:
                        band[pad + y][ox + x] = GPAL[img[y][x]]
            ox += w + pad
        rows += band
    with open(os.path.join(dirname, "small-art-8x.png"), "wb") as f:
        f.write(T.png(T.scale_rows(rows, 8)))


def main():
    out_dir, preview_dir = sys.argv[1], sys.argv[2]

    pictures = {}
    for dpi, k in STORED:
        idx, mask = background(k)
        pictures[dpi] = (idx, mask)
        with open(os.path.join(out_dir, "picture_%d.bin" % (100 * k)), "wb") as f:
            f.write(T.packed_picture(idx, mask, PALETTE))

    ico_data, rgba, ico4, mask4 = icon()
    with open(os.path.join(out_dir, "licence.ico"), "wb") as f:
        f.write(ico_data)
    ok = glyph_ok()
    cancel = glyph_cancel()
    # Stored as the main window's picture is (deflated indices, every pixel inside): a
    # third of the bytes of run-length encoded bitmaps.
    def write_glyph(name, img):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(T.packed_picture(img, [[True] * len(img[0]) for _ in img], GPAL))

    write_glyph("glyph_ok.bin", ok)
    write_glyph("glyph_cancel.bin", cancel)
    for dpi in GLYPH_DPIS:
        n = glyph_size(dpi)
        percent = dpi * 100 // 96
        write_glyph("glyph_ok_%d.bin" % percent, glyph_ok(n))
        write_glyph("glyph_cancel_%d.bin" % percent, glyph_cancel(n))

    # --- read everything back and check it
    boxes = TEXT_BOXES + [PICTURE, PATH_LABEL, SEARCH, EDIT] + BUTTONS + \
        [b for _, b in CHECKS] + [(cx, cy, 13, 13) for (cx, cy), _ in CHECKS]
    stored = {}
    for dpi, k in STORED:
        name = "picture_%d.bin" % (100 * k)
        with open(os.path.join(out_dir, name), "rb") as f:
            data = f.read()
        back, back_mask, palette = T.read_packed_picture(data)
        assert (back, back_mask) == pictures[dpi], name
        assert palette == PALETTE[:len(palette)], name
        stored[dpi] = (back, back_mask)
        rects = check_picture_at(back_mask, boxes, dpi, exact=True)
        print("%s: %d bytes, %d x %d, outline of %d rectangles" % (name, len(data), k * W, k * H, rects))
    # At 96 DPI the outline is the picture's: no more rectangles than a window region
    # of this size should need.
    assert len(T.region_rects(stored[96][1])) <= 300
    # The 96-DPI picture and its outline are those the windows' screenshots at 100 %
    # were taken with: any change to the drawing that reaches them shows here first.
    idx, mask = stored[96]
    raw = bytes(idx[y][x] if mask[y][x] else T.OUTSIDE for y in range(H) for x in range(W))
    assert T.fnv32(raw) == 0x9BAD79C1, "the 96-DPI picture changed (%08x)" % T.fnv32(raw)
    big, big_mask = stored[192]
    for dpi in REDUCED_DPIS:
        w, h = mul_div(W, dpi), mul_div(H, dpi)
        rgb, mask = T.reduced(big, big_mask, PALETTE, 192, dpi, w, h)
        rects = check_picture_at(mask, boxes, dpi, exact=False)
        # What a test of the program's own reduction compares with.
        inside = sum(v for row in mask for v in row)
        mask_print = T.fnv32(bytes(v for row in mask for v in row))
        colour_print = T.fnv32(bytes(c for row in rgb for p in row for c in p))
        print("reduced to %d DPI: %d x %d, %d pixels inside, %d rectangles, mask %08x, colours %08x"
              % (dpi, w, h, inside, rects, mask_print, colour_print))
        os.makedirs(preview_dir, exist_ok=True)
        with open(os.path.join(preview_dir, "background-%d.png" % dpi), "wb") as f:
            f.write(T.png([[rgb[y][x] if mask[y][x] else (200, 200, 200) for x in range(w)]
                           for y in range(h)]))
    check_glyph(os.path.join(out_dir, "glyph_ok.bin"), 18, 18, ok)
    check_glyph(os.path.join(out_dir, "glyph_cancel.bin"), 36, 18, cancel)
    for dpi in GLYPH_DPIS:
        n = glyph_size(dpi)
        percent = dpi * 100 // 96
        check_glyph(os.path.join(out_dir, "glyph_ok_%d.bin" % percent), n, n, glyph_ok(n))
        check_glyph(os.path.join(out_dir, "glyph_cancel_%d.bin" % percent), 2 * n, n, glyph_cancel(n))
    check_ico(os.path.join(out_dir, "licence.ico"))

    write_preview(preview_dir, *stored[96])
    big_rows = [[PALETTE[big[y][x]] if big_mask[y][x] else (200, 200, 200) for x in range(2 * W)]
                for y in range(2 * H)]
    with open(os.path.join(preview_dir, "background-192.png"), "wb") as f:
        f.write(T.png(big_rows))
    write_small_previews(preview_dir, rgba, ico4, mask4, ok, cancel)
    print("inside: %s  outside: %s" % (INSIDE_POINTS, OUTSIDE_POINTS))
    print("previews in %s" % preview_dir)


if __name__ == "__main__":
    main()
