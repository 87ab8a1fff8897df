"""Small SVG writer for the game's art.

Everything it writes stays inside what the engine's SVG rasteriser handles well: paths and basic
shapes, linear and radial gradients, fill/stroke with opacity, and transforms. No filters, masks,
clip paths, text or CSS. Gradient ids carry a per-file prefix so several files can be inlined into
one sheet for review without clashing.
"""
import math
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..'))
ART = os.path.join(ROOT, 'assets', 'art')


def fmt(v):
    if isinstance(v, float):
        s = '%.2f' % v
        s = s.rstrip('0').rstrip('.')
        return '0' if s in ('-0', '') else s
    return str(v)


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip('_').replace('_', '-'), fmt(v)))
    return (' ' + ' '.join(out)) if out else ''


def rect(x, y, w, h, rx=0, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (
        fmt(x), fmt(y), fmt(w), fmt(h), (' rx="%s" ry="%s"' % (fmt(rx), fmt(rx))) if rx else '', attrs(kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (fmt(cx), fmt(cy), fmt(r), attrs(kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (fmt(cx), fmt(cy), fmt(rx), fmt(ry), attrs(kw))


def path(d, **kw):
    return '<path d="%s"%s/>' % (d, attrs(kw))


def poly(points, **kw):
    return '<polygon points="%s"%s/>' % (' '.join('%s,%s' % (fmt(x), fmt(y)) for x, y in points), attrs(kw))


def polyline(points, **kw):
    return '<polyline points="%s"%s/>' % (' '.join('%s,%s' % (fmt(x), fmt(y)) for x, y in points), attrs(kw))


def g(children, **kw):
    if isinstance(children, str):
        children = [children]
    return '<g%s>%s</g>' % (attrs(kw), ''.join(children))


def pts_path(points, close=True):
    d = 'M' + ' L'.join('%s %s' % (fmt(x), fmt(y)) for x, y in points)
    return d + (' Z' if close else '')


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star_path(cx, cy, r_out, r_in, n=5, rot=-90, round_=0.18):
    """A star whose tips and notches are softened with quadratic curves."""
    pts = star_points(cx, cy, r_out, r_in, n, rot)
    m = len(pts)
    d = []
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = (p1[0] + (p0[0] - p1[0]) * round_, p1[1] + (p0[1] - p1[1]) * round_)
        b = (p1[0] + (p2[0] - p1[0]) * round_, p1[1] + (p2[1] - p1[1]) * round_)
        d.append(('M' if i == 0 else 'L') + '%s %s Q%s %s %s %s' % (fmt(a[0]), fmt(a[1]), fmt(p1[0]), fmt(p1[1]), fmt(b[0]), fmt(b[1])))
    return ' '.join(d) + ' Z'


def rrect_path(x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    return ('M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z' % tuple(
        fmt(v) for v in (x + r, y, x + w - r, r, r, x + w, y + r, y + h - r, r, r, x + w - r, y + h,
                         x + r, r, r, x, y + h - r, y + r, r, r, x + r, y)))


def ring_path(cx, cy, r_out, r_in):
    """Annulus as one path (even-odd by winding: outer clockwise, inner counter-clockwise)."""
    def circ(r, sweep):
        return 'M%s %s A%s %s 0 1 %d %s %s A%s %s 0 1 %d %s %s Z' % (
            fmt(cx - r), fmt(cy), fmt(r), fmt(r), sweep, fmt(cx + r), fmt(cy), fmt(r), fmt(r), sweep, fmt(cx - r), fmt(cy))
    return circ(r_out, 1) + ' ' + circ(r_in, 0)


def mix(c1, c2, t):
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return '#%02x%02x%02x' % tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighten(c, t):
    return mix(c, '#ffffff', t)


def darken(c, t):
    return mix(c, '#000000', t)


class Doc:
    def __init__(self, w, h, name, vb=None):
        self.w, self.h = w, h
        self.vb = vb or (0, 0, w, h)
        self.prefix = re.sub(r'[^a-z0-9]', '', name.lower())[-18:] or 'a'
        self.defs = []
        self.body = []
        self.n = 0

    def _id(self):
        self.n += 1
        return '%s_%d' % (self.prefix, self.n)

    def _stops(self, stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (
                fmt(float(off)), col, '' if op == 1 else ' stop-opacity="%s"' % fmt(float(op))))
        return ''.join(out)

    @staticmethod
    def _c(v, user):
        # The engine's rasteriser reads bare numbers as pixels even in bounding-box units, so
        # fractions of the box are always written as percentages.
        return fmt(float(v)) if user else fmt(float(v) * 100.0) + '%'

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False, transform=None):
        i = self._id()
        c = lambda v: self._c(v, user)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s%s>%s</linearGradient>' % (
            i, c(x1), c(y1), c(x2), c(y2),
            ' gradientUnits="userSpaceOnUse"' if user else '',
            (' gradientTransform="%s"' % transform) if transform else '', self._stops(stops)))
        return 'url(#%s)' % i

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        i = self._id()
        c = lambda v: self._c(v, user)
        f = ''
        if fx is not None:
            f = ' fx="%s" fy="%s"' % (c(fx), c(fy))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>' % (
            i, c(cx), c(cy), c(r), f,
            ' gradientUnits="userSpaceOnUse"' if user else '', self._stops(stops)))
        return 'url(#%s)' % i

    def add(self, *items):
        for it in items:
            if isinstance(it, (list, tuple)):
                self.add(*it)
            elif it:
                self.body.append(it)
        return self

    def render(self):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s">\n'
                '<defs>%s</defs>\n%s\n</svg>\n') % (
            fmt(self.w), fmt(self.h), ' '.join(fmt(v) for v in self.vb), ''.join(self.defs), '\n'.join(self.body))

    def save(self, rel):
        p = os.path.join(ART, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, 'w') as f:
            f.write(self.render())
        WRITTEN.append(rel)
        return p


WRITTEN = []


def new(w, h, rel):
    """A document whose gradient ids derive from the file it will be saved as."""
    return Doc(w, h, rel.replace('/', '_').replace('.svg', ''))


# Stroke-drawn digits for badges (no text elements allowed): each digit is a list of polylines
# in a 10 x 16 box, drawn with a thick round-capped stroke.
DIGITS = {
    '0': ['M5 1 C1 1 1 4.5 1 8 C1 11.5 1 15 5 15 C9 15 9 11.5 9 8 C9 4.5 9 1 5 1 Z'],
    '1': ['M2.5 4 L6 1 V15', 'M2.5 15 H9'],
    '2': ['M1.5 4.5 C1.5 2 3.2 1 5 1 C7.2 1 8.6 2.4 8.6 4.4 C8.6 7.5 4 10 1.4 15 H8.8'],
    '3': ['M1.6 2.6 C2.6 1.4 3.8 1 5 1 C7.4 1 8.6 2.4 8.6 4.2 C8.6 6.2 7 7.6 4.6 7.6 C7.4 7.6 9 9 9 11.2 C9 13.6 7.2 15 5 15 C3.4 15 2.2 14.4 1.2 13.2'],
    '4': ['M7 15 V1 L1 11 H9.5'],
    '5': ['M8.5 1 H2.4 L1.6 7.4 C2.6 6.6 3.8 6.2 5 6.2 C7.6 6.2 9 8.2 9 10.6 C9 13.2 7.2 15 4.8 15 C3.4 15 2.2 14.4 1.2 13.4'],
    '6': ['M7.8 1.6 C7 1.2 6.2 1 5.4 1 C2.6 1 1.2 4 1.2 9 C1.2 13 2.8 15 5.2 15 C7.6 15 9 13.2 9 10.8 C9 8.4 7.6 6.8 5.3 6.8 C3.4 6.8 1.8 7.8 1.2 9.6'],
    '7': ['M1 1 H9 L4 15'],
    '8': ['M5 7.6 C2.8 7.6 1.6 6.2 1.6 4.3 C1.6 2.3 3 1 5 1 C7 1 8.4 2.3 8.4 4.3 C8.4 6.2 7.2 7.6 5 7.6 C2.6 7.6 1 9 1 11.3 C1 13.6 2.8 15 5 15 C7.2 15 9 13.6 9 11.3 C9 9 7.4 7.6 5 7.6 Z'],
    '9': ['M8.8 6.4 C8.2 8.2 6.6 9.2 4.7 9.2 C2.4 9.2 1 7.6 1 5.2 C1 2.8 2.4 1 4.8 1 C7.2 1 8.8 3 8.8 7 C8.8 12 7.4 15 4.6 15 C3.8 15 3 14.8 2.2 14.4'],
    '%': ['M8.6 1.4 L1.4 14.6', 'M3 1.2 C4.2 1.2 4.8 2.2 4.8 3.6 C4.8 5 4.2 6 3 6 C1.8 6 1.2 5 1.2 3.6 C1.2 2.2 1.8 1.2 3 1.2 Z',
          'M7 10 C8.2 10 8.8 11 8.8 12.4 C8.8 13.8 8.2 14.8 7 14.8 C5.8 14.8 5.2 13.8 5.2 12.4 C5.2 11 5.8 10 7 10 Z'],
    'x': ['M1.5 6 L8.5 15', 'M8.5 6 L1.5 15'],
    '+': ['M5 4 V14', 'M0.5 9 H9.5'],
}


def digits(text, x, y, height, color, width_stroke=None, spacing=1.25, anchor='middle', **kw):
    """Draw text made of DIGITS glyphs; (x, y) is the anchor at the vertical centre."""
    s = height / 16.0
    sw = width_stroke if width_stroke is not None else 2.6
    adv = 10 * spacing
    total = adv * (len(text) - 1) + 10
    ox = x - (total * s / 2 if anchor == 'middle' else 0)
    out = []
    for i, ch in enumerate(text):
        for d in DIGITS[ch]:
            out.append(path(d, fill='none', stroke=color, stroke_width=sw, stroke_linecap='round', stroke_linejoin='round', **kw))
    # one group per glyph so each gets its own translate
    groups = []
    per = [DIGITS[ch] for ch in text]
    k = 0
    for i, ch in enumerate(text):
        items = out[k:k + len(per[i])]
        k += len(per[i])
        groups.append(g(items, transform='translate(%s %s) scale(%s)' % (fmt(ox + i * adv * s), fmt(y - 8 * s), fmt(s))))
    return ''.join(groups)
