#!/usr/bin/env python3
"""Monoline capitals as single SVG outlines (one contour per letter, holes wound the other way).

Authors the letter paths of the logo banner and of the panel and header lettering:
    python3 letterforms.py banner > resources/Logo_banner.svg
    python3 letterforms.py header > artwork/PanelLetterforms.h
or prints one line's path data: python3 letterforms.py delay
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
    'logo_left': ('T', 19.5, 33.2, 6.6, 28.9),
    'logo_right': ('LVE', 57.6, 83.0, 6.6, 28.9),
    'underline': ('ECHO', 20.0, 29.6, 29.4, 33.0),
    'tm': ('TM', 177.6, 182.6, 12.8, 15.6),
}

def layout(name):
    text, x0, x1, y0, y1 = LAYOUTS[name]
    kw = {}
    if name == 'tm':
        kw = dict(stroke_ratio=0.2, gap_ratio=0.15)
    if name in ('logo_left', 'logo_right'):
        kw = dict(stroke_ratio=0.15, gap_ratio=0.12)
    return line(text, x0, x1, y0, y1, **kw)


# The accent: a script loop with a thick and a thin side and a small flourish at the top right.
ACCENT = ("M45.5 8.2C51.6 8.2 55.3 12.9 55.3 18.6C55.3 24.8 50.9 29.0 45.0 29.0C39.1 29.0 35.0 24.6 35.0 19.0"
          "C35.0 13.0 39.6 8.2 45.5 8.2Z"
          "M46.3 11.4C42.2 11.4 39.4 15.0 39.6 19.7C39.8 23.6 42.0 25.9 44.6 25.9C48.7 25.9 51.0 22.2 50.9 17.7"
          "C50.8 13.9 48.9 11.4 46.3 11.4Z"
          "M51.9 9.4C53.0 7.4 54.8 6.56 56.37 6.56C55.4 7.6 54.4 9.0 53.6 10.7C53.1 10.2 52.5 9.8 51.9 9.4Z")


def banner():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" viewBox="0 0 200 38" width="200" height="38">',
           '<defs><style>.st1{fill:#2A2D30;}.st2{fill:#FBAD18;}</style></defs>',
           '<g id="letters">']
    out += ['<path class="st1" d="%s"/>' % d for d in layout('logo_left')]
    out.append('<path class="st2" d="%s"/>' % ACCENT)
    out += ['<path class="st1" d="%s"/>' % d for d in layout('logo_right')]
    out.append('</g><g id="lettering">')
    out += ['<path class="st1" d="%s"/>' % d for d in layout('underline')]
    out.append('</g><g id="words">')
    out += ['<path class="st1" d="%s"/>' % d for d in layout('smallword') + layout('wordmark')]
    out.append('<path class="st1" d="%s"/>' % ''.join(layout('tm')))
    out.append('</g></svg>')
    return '\n'.join(out) + '\n'


def header():
    out = ['#pragma once', '',
           '// Letter outlines of the panel lettering, written by tools/letterforms: each letter is one white',
           '// path, so a document\'s outline is its letters in order. String literals, so that the documents',
           '// built from them are constants and the wordmark is written once.', '',
           '// clang-format off', '',
           '#define TOLVE_SVG_OPEN_200X60 "<svg xmlns=\\"http://www.w3.org/2000/svg\\" viewBox=\\"0 0 200 60\\">"',
           '#define TOLVE_SVG_OPEN_PLAIN "<svg xmlns=\\"http://www.w3.org/2000/svg\\">"',
           '#define TOLVE_SVG_CLOSE "</svg>"']
    for name, macro in [('delay', 'DELAY'), ('lock', 'LOCK'), ('filter', 'FILTER'), ('wordmark', 'WORDMARK'),
                        ('smallword', 'SMALL_WORD')]:
        body = ' \\\n'.join('    "<path fill=\\"#ffffff\\" d=\\"%s\\"/>"' % d for d in layout(name))
        out += ['', '#define TOLVE_LETTERS_%s \\\n%s' % (macro, body)]
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    name = sys.argv[1]
    if name == 'banner':
        sys.stdout.write(banner())
    elif name == 'header':
        sys.stdout.write(header())
    else:
        for d in layout(name):
            print(d)
