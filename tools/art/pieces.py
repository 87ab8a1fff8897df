"""Dice faces and pawn shapes, shared by the catalogue files, the logo and the mock-ups."""
import math

from svg import (circle, ellipse, path, poly, rect, g, rrect_path, star_points, rounded_star_path,
                 lighten, darken, mix, fmt)
from palette import COLORS, seat

# --------------------------------------------------------------------------------------------
# Dice

DICE_SKINS = {
    'classic': dict(top='#ffffff', mid='#f3f0fa', bot='#d9d3ea', edge='#b7aed0', pip='#2a2250', pip1='#e8403f',
                    shape='circle', radius=0.22),
    'palladium': dict(top='#eef4fb', mid='#c6d2e2', bot='#8d9db6', edge='#64758f', pip='#2c3e66', pip1='#2c3e66',
                      shape='circle', radius=0.2, bevel='#ffffff'),
    'silver': dict(top='#ffffff', mid='#d8dce6', bot='#9aa1b3', edge='#6f7689', pip='#1c2742', pip1='#1c2742',
                   shape='circle', radius=0.18, sheen=True),
    'gold': dict(top='#fff3b0', mid='#f2c246', bot='#c4811a', edge='#8a560c', pip='#4a2604', pip1='#4a2604',
                 shape='ring', radius=0.2, sheen=True),
    'ruthenium': dict(top='#8a93a6', mid='#586072', bot='#2f3542', edge='#151920', pip='#5cf6ff', pip1='#5cf6ff',
                      shape='glow', radius=0.22),
    'iridium': dict(top='#8de7ff', mid='#b497ff', bot='#ff93cf', edge='#6e4fb8', pip='#3a1d8c', pip1='#3a1d8c',
                    shape='diamond', radius=0.19, diagonal=True),
    'platinum': dict(top='#ffffff', mid='#e3ecf6', bot='#b8c9dc', edge='#7b8fa8', pip='#1f57e0', pip1='#1f57e0',
                     shape='gem', radius=0.16, corners='#c9a24a'),
    'rhodium': dict(top='#4a2a58', mid='#25122f', bot='#12071a', edge='#e2b24a', pip='#ffd25c', pip1='#ffd25c',
                    shape='star', radius=0.2, gold_rim=True),
}

DICE_ORDER = ['classic', 'palladium', 'silver', 'gold', 'ruthenium', 'iridium', 'platinum', 'rhodium']

PIPS = {
    1: [(0.5, 0.5)],
    2: [(0.27, 0.27), (0.73, 0.73)],
    3: [(0.27, 0.27), (0.5, 0.5), (0.73, 0.73)],
    4: [(0.27, 0.27), (0.73, 0.27), (0.27, 0.73), (0.73, 0.73)],
    5: [(0.27, 0.27), (0.73, 0.27), (0.5, 0.5), (0.27, 0.73), (0.73, 0.73)],
    6: [(0.28, 0.25), (0.72, 0.25), (0.28, 0.5), (0.72, 0.5), (0.28, 0.75), (0.72, 0.75)],
}


def _pip(doc, sk, cx, cy, r, one):
    col = sk['pip1'] if one else sk['pip']
    shape = sk['shape']
    out = []
    if shape == 'circle':
        out.append(circle(cx, cy + r * 0.12, r, fill='#ffffff', fill_opacity=0.55))
        out.append(circle(cx, cy, r, fill=doc.rad([(0, lighten(col, 0.25)), (1, darken(col, 0.2))], 0.4, 0.35, 0.7)))
        out.append(ellipse(cx - r * 0.3, cy - r * 0.35, r * 0.32, r * 0.22, fill='#ffffff', fill_opacity=0.35))
    elif shape == 'ring':
        # A dark pit with a thin gold glint: reads on the gold face at any size.
        out.append(circle(cx, cy + r * 0.14, r * 1.1, fill='#fff6c8', fill_opacity=0.7))
        out.append(circle(cx, cy, r * 1.08, fill=doc.rad([(0, lighten(col, 0.2)), (1, darken(col, 0.3))], 0.4, 0.35, 0.7)))
        out.append(ellipse(cx - r * 0.3, cy - r * 0.4, r * 0.36, r * 0.2, fill='#ffe27a', fill_opacity=0.55))
    elif shape == 'glow':
        out.append(circle(cx, cy, r * 1.7, fill=col, fill_opacity=0.16))
        out.append(circle(cx, cy, r * 1.3, fill=col, fill_opacity=0.3))
        out.append(circle(cx, cy, r, fill=doc.rad([(0, '#ffffff'), (0.55, col), (1, darken(col, 0.1))], 0.45, 0.4, 0.6)))
    elif shape == 'diamond':
        # Deep violet cut gems with a white facet: dark enough to read on the pastel face.
        k = r * 1.35
        out.append(poly([(cx, cy - k + 2), (cx + k, cy + 2), (cx, cy + k + 2), (cx - k, cy + 2)], fill='#ffffff', fill_opacity=0.6))
        out.append(poly([(cx, cy - k), (cx + k, cy), (cx, cy + k), (cx - k, cy)], fill=col))
        out.append(poly([(cx, cy - k), (cx + k, cy), (cx, cy)], fill=lighten(col, 0.25)))
        out.append(poly([(cx, cy + k), (cx - k, cy), (cx, cy)], fill=darken(col, 0.25)))
        out.append(poly([(cx - k * 0.45, cy - k * 0.15), (cx, cy - k * 0.7), (cx - k * 0.15, cy - k * 0.2)], fill='#ffffff', fill_opacity=0.8))
    elif shape == 'gem':
        k = r * 1.3
        pts = [(cx + k * math.cos(math.radians(a)), cy + k * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
        out.append(poly([(x, y + 2) for x, y in pts], fill='#0c2a80', fill_opacity=0.35))
        out.append(poly(pts, fill=darken(col, 0.15)))
        inner = [(cx + k * 0.55 * math.cos(math.radians(a)), cy + k * 0.55 * math.sin(math.radians(a))) for a in range(-90, 270, 60)]
        out.append(poly(inner, fill=lighten(col, 0.35)))
        out.append(poly([pts[5], pts[0], inner[0], inner[5]], fill=lighten(col, 0.55)))
    elif shape == 'star':
        out.append(path(rounded_star_path(cx, cy + 1.5, r * 1.45, r * 0.65, 5, -90, 0.12), fill='#000000', fill_opacity=0.4))
        out.append(path(rounded_star_path(cx, cy, r * 1.45, r * 0.65, 5, -90, 0.12),
                        fill=doc.lin([(0, '#fff2a6'), (0.55, col), (1, '#c27d12')])))
    return out


def dice_face(doc, skin, n, x, y, s):
    """A die showing n, in the box (x, y, s, s)."""
    sk = DICE_SKINS[skin]
    r = s * 0.2
    out = []
    out.append(path(rrect_path(x + s * 0.04, y + s * 0.08, s * 0.92, s * 0.9, r), fill='#000000', fill_opacity=0.28))
    out.append(path(rrect_path(x + s * 0.04, y + s * 0.04, s * 0.92, s * 0.92, r), fill=sk['edge']))
    if sk.get('diagonal'):
        body = doc.lin([(0, sk['top']), (0.5, sk['mid']), (1, sk['bot'])], 0, 0, 1, 1)
    else:
        body = doc.lin([(0, sk['top']), (0.55, sk['mid']), (1, sk['bot'])])
    out.append(path(rrect_path(x + s * 0.04, y + s * 0.03, s * 0.92, s * 0.88, r), fill=body))
    face = doc.rad([(0, lighten(sk['top'], 0.3), 0.9), (0.7, sk['mid'], 0.0)], 0.35, 0.3, 0.8)
    out.append(path(rrect_path(x + s * 0.1, y + s * 0.08, s * 0.8, s * 0.76, r * 0.8), fill=face))
    if sk.get('sheen'):
        out.append(path('M%s %s L%s %s L%s %s L%s %s Z' % (
            fmt(x + s * 0.3), fmt(y + s * 0.05), fmt(x + s * 0.5), fmt(y + s * 0.05),
            fmt(x + s * 0.16), fmt(y + s * 0.88), fmt(x + s * 0.06), fmt(y + s * 0.7)), fill='#ffffff', fill_opacity=0.28))
    if sk.get('bevel'):
        out.append(path(rrect_path(x + s * 0.12, y + s * 0.1, s * 0.76, s * 0.72, r * 0.7), fill='none',
                        stroke=sk['bevel'], stroke_width=s * 0.02, stroke_opacity=0.7))
    if sk.get('gold_rim'):
        out.append(path(rrect_path(x + s * 0.07, y + s * 0.06, s * 0.86, s * 0.82, r * 0.85), fill='none',
                        stroke=doc.lin([(0, '#fff0a0'), (0.5, '#e2a83a'), (1, '#9c6410')]), stroke_width=s * 0.035))
    if sk.get('corners'):
        for cx, cy in ((0.15, 0.14), (0.85, 0.14), (0.15, 0.8), (0.85, 0.8)):
            pass
        out.append(path(rrect_path(x + s * 0.09, y + s * 0.08, s * 0.82, s * 0.78, r * 0.8), fill='none',
                        stroke=sk['corners'], stroke_width=s * 0.022, stroke_dasharray='%s %s' % (fmt(s * 0.12), fmt(s * 0.56)),
                        stroke_dashoffset=fmt(s * 0.06)))
    out.append(path('M%s %s H%s' % (fmt(x + s * 0.24), fmt(y + s * 0.075), fmt(x + s * 0.76)), stroke='#ffffff',
                    stroke_opacity=0.6 if skin != 'rhodium' else 0.25, stroke_width=s * 0.025, stroke_linecap='round', fill='none'))
    pr = s * sk['radius'] * 0.5
    if n == 1:
        pr *= 1.35
    for px, py in PIPS[n]:
        out.extend(_pip(doc, sk, x + s * 0.04 + px * s * 0.92, y + s * 0.03 + py * s * 0.88, pr, n == 1))
    return out


# --------------------------------------------------------------------------------------------
# Pawns: drawn in a 128 x 160 box with the foot (centre of the ground contact) at (64, 148).

PAWN_ORDER = ['classic', 'royal', 'crystal', 'token', 'spire', 'buddy']
FOOT = (64, 148)


def _shadow(out):
    out.append(ellipse(64, 148, 42, 11, fill='#000000', fill_opacity=0.18))
    out.append(ellipse(64, 147, 32, 8, fill='#000000', fill_opacity=0.22))


def _plinth(doc, out, c, l, d, y=134, rx=40, ry=12, h=10):
    out.append(path('M%d %d A%d %d 0 0 0 %d %d V%d A%d %d 0 0 1 %d %d Z' % (
        64 - rx, y, rx, ry, 64 + rx, y, y - h, rx, ry, 64 - rx, y - h), fill=doc.lin([(0, d), (0.5, c), (1, darken(d, 0.2))], 0, 0, 1, 0)))
    out.append(ellipse(64, y - h, rx, ry, fill=doc.lin([(0, l), (1, c)])))
    out.append(ellipse(64, y - h, rx - 5, ry - 3.5, fill='none', stroke='#ffffff', stroke_opacity=0.35, stroke_width=2))


def pawn(doc, skin, colour):
    c, l, d = seat(colour)
    out = []
    _shadow(out)
    body_h = doc.lin([(0, d), (0.28, l), (0.55, c), (1, darken(d, 0.15))], 0, 0, 1, 0)
    if skin == 'classic':
        _plinth(doc, out, c, l, d)
        out.append(path('M30 124 C40 110 48 92 50 72 L78 72 C80 92 88 110 98 124 C90 130 38 130 30 124 Z', fill=body_h))
        out.append(ellipse(64, 72, 26, 8, fill=doc.lin([(0, l), (1, d)]), stroke=darken(d, 0.1), stroke_width=1.5))
        out.append(circle(64, 44, 29, fill=doc.rad([(0, lighten(l, 0.5)), (0.35, l), (0.8, c), (1, d)], 0.38, 0.32, 0.7)))
        out.append(ellipse(54, 33, 10, 7, fill='#ffffff', fill_opacity=0.75, transform='rotate(-30 54 33)'))
        out.append(path('M44 118 C50 104 54 92 55 80', stroke='#ffffff', stroke_opacity=0.45, stroke_width=5, stroke_linecap='round', fill='none'))
    elif skin == 'royal':
        _plinth(doc, out, '#f0b636', '#ffe58a', '#a8690e', y=136, rx=38, ry=11, h=9)
        out.append(path('M34 126 C44 112 50 96 52 76 L76 76 C78 96 84 112 94 126 C86 132 42 132 34 126 Z', fill=body_h))
        out.append(path('M40 114 C56 119 72 119 88 114', stroke='#ffd25c', stroke_width=4, fill='none', stroke_linecap='round'))
        out.append(ellipse(64, 76, 26, 7, fill=doc.lin([(0, '#ffe58a'), (1, '#b8780f')])))
        out.append(circle(64, 54, 20, fill=doc.rad([(0, lighten(l, 0.5)), (0.4, l), (1, d)], 0.38, 0.32, 0.7)))
        crown = [(38, 40), (40, 14), (52, 28), (64, 8), (76, 28), (88, 14), (90, 40)]
        out.append(poly([(x, y + 2) for x, y in crown], fill='#000000', fill_opacity=0.25))
        out.append(poly(crown, fill=doc.lin([(0, '#fff0a0'), (0.5, '#f2b530'), (1, '#b8740c')]), stroke='#8a530a', stroke_width=1.5, stroke_linejoin='round'))
        out.append(rect(38, 36, 52, 8, 3, fill=doc.lin([(0, '#ffe58a'), (1, '#c88a18')])))
        for x, y in ((40, 14), (64, 8), (88, 14)):
            out.append(circle(x, y, 4.5, fill='#fff6d0', stroke='#b8740c', stroke_width=1))
        out.append(circle(64, 28, 5.5, fill=l, stroke=d, stroke_width=1.5))
        out.append(path('M46 114 C51 102 54 92 56 84', stroke='#ffffff', stroke_opacity=0.45, stroke_width=4, stroke_linecap='round', fill='none'))
    elif skin == 'crystal':
        _plinth(doc, out, '#c9d2e0', '#ffffff', '#7f8aa0', y=138, rx=34, ry=10, h=8)
        top, waist, bot = 10, 60, 128
        L = [(64, top), (96, waist), (82, bot), (46, bot), (32, waist)]
        out.append(poly(L, fill=d))
        out.append(poly([(64, top), (32, waist), (52, waist + 6)], fill=lighten(l, 0.3)))
        out.append(poly([(64, top), (52, waist + 6), (76, waist + 6)], fill=l))
        out.append(poly([(64, top), (76, waist + 6), (96, waist)], fill=c))
        out.append(poly([(32, waist), (52, waist + 6), (46, bot)], fill=c))
        out.append(poly([(52, waist + 6), (76, waist + 6), (82, bot), (46, bot)], fill=mix(c, l, 0.4)))
        out.append(poly([(76, waist + 6), (96, waist), (82, bot)], fill=d))
        out.append(poly(L, fill='none', stroke='#ffffff', stroke_opacity=0.55, stroke_width=1.5, stroke_linejoin='round'))
        out.append(path('M64 10 L52 66 L46 128 M64 10 L76 66 L82 128 M32 60 L52 66 L76 66 L96 60', stroke='#ffffff', stroke_opacity=0.35, stroke_width=1.2, fill='none'))
        out.append(poly([(58, 26), (62, 20), (56, 50), (50, 54)], fill='#ffffff', fill_opacity=0.7))
        out.append(path(rounded_star_path(86, 30, 7, 2, 4, -90, 0.1), fill='#ffffff', fill_opacity=0.9))
    elif skin == 'token':
        for k, yy in enumerate((134, 112)):
            h = 18
            out.append(path('M24 %d A40 13 0 0 0 104 %d V%d A40 13 0 0 1 24 %d Z' % (yy, yy, yy - h, yy - h),
                            fill=doc.lin([(0, d), (0.3, c), (0.6, l), (1, d)], 0, 0, 1, 0)))
            for sx in range(30, 100, 10):
                out.append(path('M%d %d V%d' % (sx, yy - h + 3, yy - 1 + (3 if 40 < sx < 90 else 0)), stroke='#ffffff', stroke_opacity=0.3, stroke_width=2))
            out.append(ellipse(64, yy - h, 40, 13, fill=doc.lin([(0, l), (1, c)])))
        out.append(ellipse(64, 94, 30, 9.5, fill='none', stroke=d, stroke_width=3))
        out.append(ellipse(64, 94, 30, 9.5, fill='none', stroke='#ffffff', stroke_opacity=0.5, stroke_width=1, transform='translate(0 1.5)'))
        st = star_points(64, 94, 16, 7, 5, -90)
        out.append(poly([(x, 94 + (y - 94) * 0.33) for x, y in st], fill=lighten(l, 0.45)))
        # the top token floats above: a ring-topped finial makes the stack read as a piece
        out.append(circle(64, 58, 20, fill=doc.rad([(0, lighten(l, 0.5)), (0.4, l), (1, d)], 0.38, 0.32, 0.7)))
        out.append(path('M56 78 L52 94 L76 94 L72 78 Z', fill=body_h))
        out.append(ellipse(57, 51, 6, 4, fill='#ffffff', fill_opacity=0.7, transform='rotate(-30 57 51)'))
    elif skin == 'spire':
        metal = doc.lin([(0, '#5a5f70'), (0.3, '#e9ecf4'), (0.55, '#a4aabb'), (1, '#3b3f4c')], 0, 0, 1, 0)
        _plinth(doc, out, '#9aa1b3', '#eef1f6', '#4f5566', y=138, rx=34, ry=10, h=10)
        out.append(path('M42 126 C50 112 55 96 56 70 L72 70 C73 96 78 112 86 126 Z', fill=body_h))
        for yy, w in ((122, 24), (100, 13), (70, 12)):
            out.append(rect(64 - w, yy - 4, 2 * w, 8, 4, fill=metal))
        out.append(path('M64 6 C68 18 84 28 84 44 C84 56 75 64 64 64 C53 64 44 56 44 44 C44 28 60 18 64 6 Z',
                        fill=doc.rad([(0, lighten(l, 0.55)), (0.4, l), (1, d)], 0.38, 0.35, 0.7)))
        out.append(path('M52 50 C56 52 60 52 64 50 C68 52 72 52 76 50', stroke='#ffffff', stroke_opacity=0.5, stroke_width=2, fill='none'))
        out.append(circle(64, 6, 4, fill=metal))
        out.append(ellipse(56, 36, 5, 8, fill='#ffffff', fill_opacity=0.6, transform='rotate(20 56 36)'))
        out.append(path('M51 116 C55 104 58 92 59 80', stroke='#ffffff', stroke_opacity=0.4, stroke_width=3, stroke_linecap='round', fill='none'))
    elif skin == 'buddy':
        out.append(ellipse(48, 140, 14, 8, fill=d))
        out.append(ellipse(80, 140, 14, 8, fill=d))
        out.append(path('M64 22 C96 22 108 58 108 92 C108 124 90 140 64 140 C38 140 20 124 20 92 C20 58 32 22 64 22 Z',
                        fill=doc.rad([(0, lighten(l, 0.4)), (0.45, l), (0.85, c), (1, d)], 0.38, 0.3, 0.8)))
        out.append(path('M64 86 C84 86 94 100 94 114 C94 128 80 136 64 136 C48 136 34 128 34 114 C34 100 44 86 64 86 Z', fill='#ffffff', fill_opacity=0.35))
        for ex in (50, 78):
            out.append(ellipse(ex, 66, 10, 12, fill='#ffffff'))
            out.append(circle(ex + 1, 68, 6, fill='#221a40'))
            out.append(circle(ex + 3, 65, 2.2, fill='#ffffff'))
        out.append(path('M56 86 C60 91 68 91 72 86', stroke='#221a40', stroke_width=3.5, fill='none', stroke_linecap='round'))
        out.append(ellipse(40, 82, 6, 4, fill='#ff7a9a', fill_opacity=0.55))
        out.append(ellipse(88, 82, 6, 4, fill='#ff7a9a', fill_opacity=0.55))
        out.append(path('M64 22 C62 14 66 8 72 8', stroke=d, stroke_width=4, fill='none', stroke_linecap='round'))
        out.append(circle(73, 8, 5, fill=l))
        out.append(ellipse(46, 40, 10, 6, fill='#ffffff', fill_opacity=0.6, transform='rotate(-35 46 40)'))
    return out


def pawn_at(doc, skin, colour, x, y, h):
    """A pawn whose foot stands at (x, y), h pixels tall (the 160-unit box scaled)."""
    s = h / 160.0
    return g(pawn(doc, skin, colour), transform='translate(%s %s) scale(%s)' % (fmt(x - 64 * s), fmt(y - 148 * s), fmt(s)))
