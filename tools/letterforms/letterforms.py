#!/usr/bin/env python3
"""Monoline capitals as single SVG outlines (one contour per letter, holes wound the other way).

Used once to author the letter paths of resources/Logo_banner.svg and of the panel and header
outlines in artwork/; run it with a layout name to print the path data for that line of text.
Each letter is one non-overlapping contour (plus counter holes), so even-odd shading passes
over a letter never see doubly covered areas.
"""
import sys


def letter(ch, w, h, s):
    m = h / 2
    c = 0.8 * s  # outer corner chamfer: the "small rounded corner" of the face
    holes = []
    if ch == 'I':
        pts = [(0, 0), (s, 0), (s, h), (0, h)]
    elif ch == 'L':
        pts = [(0, 0), (s, 0), (s, h - s), (w, h - s), (w, h), (0, h)]
    elif ch == 'T':
        a, b = w / 2 - s / 2, w / 2 + s / 2
        pts = [(0, 0), (w, 0), (w, s), (b, s), (b, h), (a, h), (a, s), (0, s)]
    elif ch == 'E':
        pts = [(0, 0), (w, 0), (w, s), (s, s), (s, m - s / 2), (0.86 * w, m - s / 2), (0.86 * w, m + s / 2),
               (s, m + s / 2), (s, h - s), (w, h - s), (w, h), (0, h)]
    elif ch == 'F':
        pts = [(0, 0), (w, 0), (w, s), (s, s), (s, m - s / 2), (0.86 * w, m - s / 2), (0.86 * w, m + s / 2),
               (s, m + s / 2), (s, h), (0, h)]
    elif ch == 'H':
        pts = [(0, 0), (s, 0), (s, m - s / 2), (w - s, m - s / 2), (w - s, 0), (w, 0), (w, h), (w - s, h),
               (w - s, m + s / 2), (s, m + s / 2), (s, h), (0, h)]
    elif ch == 'U':
        pts = [(0, 0), (s, 0), (s, h - s), (w - s, h - s), (w - s, 0), (w, 0), (w, h - c), (w - c, h), (c, h), (0, h - c)]
    elif ch == 'O':
        pts = [(c, 0), (w - c, 0), (w, c), (w, h - c), (w - c, h), (c, h), (0, h - c), (0, c)]
        holes = [[(s, s), (w - s, s), (w - s, h - s), (s, h - s)]]
    elif ch == 'C':
        pts = [(c, 0), (w, 0), (w, s), (s, s), (s, h - s), (w, h - s), (w, h), (c, h), (0, h - c), (0, c)]
    elif ch == 'D':
        pts = [(0, 0), (w - c, 0), (w, c), (w, h - c), (w - c, h), (0, h)]
        holes = [[(s, s), (w - s, s), (w - s, h - s), (s, h - s)]]
    elif ch == 'A':
        pts = [(0, h), (0, c), (c, 0), (w - c, 0), (w, c), (w, h), (w - s, h), (w - s, m + s / 2), (s, m + s / 2), (s, h)]
        holes = [[(s, s), (w - s, s), (w - s, m - s / 2), (s, m - s / 2)]]
    elif ch == 'B':
        pts = [(0, 0), (w - c, 0), (w, c), (w, m - c / 2), (w - c / 2, m), (w, m + c / 2), (w, h - c), (w - c, h), (0, h)]
        holes = [[(s, s), (w - s, s), (w - s, m - s / 2), (s, m - s / 2)],
                 [(s, m + s / 2), (w - s, m + s / 2), (w - s, h - s), (s, h - s)]]
    elif ch == 'R':
        k = 1.35 * s
        xl = max(w - c - k, s + 0.3 * s)  # the leg never reaches back into the stem
        pts = [(0, 0), (w - c, 0), (w, c), (w, m + s / 2 - c), (w - c, m + s / 2), (w, h), (w - k, h),
               (xl, m + s / 2), (s, m + s / 2), (s, h), (0, h)]
        holes = [[(s, s), (w - s, s), (w - s, m - s / 2), (s, m - s / 2)]]
    elif ch == 'S':
        pts = [(c, 0), (w, 0), (w, s), (s, s), (s, m - s / 2), (w - c, m - s / 2), (w, m - s / 2 + c), (w, h - c),
               (w - c, h), (0, h), (0, h - s), (w - s, h - s), (w - s, m + s / 2), (c, m + s / 2), (0, m + s / 2 - c)]
    elif ch == 'K':
        k = 1.45 * s
        jx = s + 0.35 * (w - s)
        pts = [(0, 0), (s, 0), (s, m - 0.6 * s), (w - k, 0), (w, 0), (jx, m), (w, h), (w - k, h),
               (s, m + 0.6 * s), (s, h), (0, h)]
    elif ch == 'N':
        pts = [(0, 0), (1.1 * s, 0), (w - s, h - 1.9 * s), (w - s, 0), (w, 0), (w, h), (w - 1.1 * s, h), (s, 1.9 * s), (s, h), (0, h)]
    elif ch == 'V':
        pts = [(0, 0), (1.1 * s, 0), (w / 2, h - 2.3 * s), (w - 1.1 * s, 0), (w, 0), (w / 2 + 0.6 * s, h), (w / 2 - 0.6 * s, h)]
    elif ch == 'Y':
        pts = [(0, 0), (1.1 * s, 0), (w / 2, m - 0.4 * s), (w - 1.1 * s, 0), (w, 0), (w / 2 + s / 2, m + 0.5 * s),
               (w / 2 + s / 2, h), (w / 2 - s / 2, h), (w / 2 - s / 2, m + 0.5 * s)]
    elif ch == 'M':
        pts = [(0, 0), (1.1 * s, 0), (w / 2, m), (w - 1.1 * s, 0), (w, 0), (w, h), (w - s, h), (w - s, 2.4 * s),
               (w / 2, m + 1.6 * s), (s, 2.4 * s), (s, h), (0, h)]
    else:
        raise ValueError(ch)
    return pts, holes


def area(p):
    return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1] for i in range(len(p))) / 2


def contour(p, x0, y0, clockwise):
    if (area(p) > 0) != clockwise:
        p = list(reversed(p))
    return 'M' + ' '.join('%s %s' % (fmt(x0 + x), fmt(y0 + y)) for x, y in p) + 'Z'


def fmt(v):
    t = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if t == '-0' else t


def width_factor(ch):
    return {'I': 0.0, 'M': 1.25, 'T': 1.0}.get(ch, 1.0)


def line(text, x0, x1, y0, y1, stroke_ratio=0.125, gap_ratio=0.26, space_ratio=0.7):
    """Lays text out so that its ink spans exactly x0..x1 and y0..y1; returns one d per letter."""
    h = y1 - y0
    s = stroke_ratio * h
    letters = [ch for ch in text if ch != ' ']
    # total = sum(widths) + gaps + spaces, widths = f*w (I is s wide), solved for w
    n_gaps = len(text) - 1 - text.count(' ')
    total = x1 - x0
    fixed = sum(s for ch in letters if ch == 'I')
    units = sum(width_factor(ch) for ch in letters if ch != 'I') + gap_ratio * n_gaps + space_ratio * text.count(' ')
    w = (total - fixed) / units
    out, x, prev_space = [], x0, False
    for i, ch in enumerate(text):
        if ch == ' ':
            x += space_ratio * w
            continue
        lw = s if ch == 'I' else width_factor(ch) * w
        pts, holes = letter(ch, lw, h, s)
        d = contour(pts, x, y0, True) + ''.join(contour(hh, x, y0, False) for hh in holes)
        out.append(d)
        x += lw + gap_ratio * w
    return out


LAYOUTS = {
    'delay': ('DELAY', 6.3, 32.5, 7.8, 18.5),
    'lock': ('LOCK', 6.3, 28.1, 20.6, 31.3),
    'filter': ('FILTER', 7.2, 34.5, 35.2, 45.9),
    'wordmark': ('KESTRUN AUDIO', 100.6, 176.3, 12.8, 24.8),
    'smallword': ('BY', 84.0, 93.3, 16.0, 23.7),
    'logo_left': ('T', 16.0, 33.2, 6.6, 28.9),
    'logo_right': ('LVE', 57.6, 83.0, 6.6, 28.9),
    'underline': ('ECHO', 20.0, 29.6, 29.4, 33.0),
    'tm': ('TM', 177.6, 182.6, 12.8, 15.6),
}

if __name__ == '__main__':
    name = sys.argv[1]
    text, x0, x1, y0, y1 = LAYOUTS[name]
    kw = {}
    if name == 'tm':
        kw = dict(stroke_ratio=0.2, gap_ratio=0.15)
    if name in ('logo_left', 'logo_right'):
        kw = dict(stroke_ratio=0.15, gap_ratio=0.12)
    for d in line(text, x0, x1, y0, y1, **kw):
        print(d)
