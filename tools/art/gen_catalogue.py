"""Catalogue pictures: dice, pawns, avatars, frames, chests, tables, store items, emojis, flags."""
import math
import random

from svg import (new, rect, circle, ellipse, path, poly, polyline, g, rrect_path, ring_path, star_points,
                 rounded_star_path, lighten, darken, mix, fmt, digits)
from palette import COLORS as C, SEATS, seat
import pieces
import gen_ui

# ------------------------------------------------------------------------------------------------
# Dice faces and roll frames (128 x 128)

ROLL_ANGLE = {1: 24, 2: -32, 3: 48, 4: -18, 5: 62, 6: -44}


def dice():
    for skin in pieces.DICE_ORDER:
        for n in range(1, 7):
            d = new(128, 128, 'dice/%s/face_%d' % (skin, n))
            d.add(pieces.dice_face(d, skin, n, 0, 0, 128))
            d.save('dice/%s/face_%d.svg' % (skin, n))
            d = new(128, 128, 'dice/%s/roll_%d' % (skin, n))
            a = ROLL_ANGLE[n]
            sgn = 1 if a > 0 else -1
            # motion streaks trailing the spin
            for k, (r, op, w) in enumerate(((58, 0.45, 6), (50, 0.3, 4), (62, 0.2, 3))):
                a0 = math.radians(150 + k * 12 if sgn > 0 else 30 - k * 12)
                a1 = a0 + math.radians(70) * (1 if sgn > 0 else -1)
                d.add(path('M%s %s A%d %d 0 0 %d %s %s' % (
                    fmt(64 + r * math.cos(a0)), fmt(64 + r * math.sin(a0)), r, r, 1 if sgn > 0 else 0,
                    fmt(64 + r * math.cos(a1)), fmt(64 + r * math.sin(a1))),
                    stroke='#ffffff', stroke_opacity=op, stroke_width=w, fill='none', stroke_linecap='round'))
            # ghost of the previous position
            d.add(g(pieces.dice_face(d, skin, n, -52, -52, 104), opacity=0.22,
                    transform='translate(60 66) rotate(%d)' % (a - sgn * 28)))
            d.add(g(pieces.dice_face(d, skin, n, -50, -50, 100),
                    transform='translate(64 62) rotate(%d) skewX(%d)' % (a, -sgn * 8)))
            d.save('dice/%s/roll_%d.svg' % (skin, n))


def pawns():
    for skin in pieces.PAWN_ORDER:
        for c in SEATS:
            rel = 'pawns/%s/%s.svg' % (skin, c)
            d = new(80, 100, rel)
            d.vb = (0, 0, 128, 160)
            d.add(pieces.pawn(d, skin, c))
            d.save(rel)


# ------------------------------------------------------------------------------------------------
# Avatars (256 x 256, round, transparent corners)

SKIN = ['#f9d7b9', '#f1c09a', '#e0a477', '#c98b5e', '#a86c43', '#7d4d2e']
HAIR = ['#2b1d16', '#5a3520', '#8a5a2b', '#d9a441', '#e8cf7a', '#b8432e', '#3b3b46', '#7a4fd0', '#e7e3ef']
BGS = ['#ff8a7a', '#6ab6ff', '#ffd35c', '#6ee08a', '#b497ff', '#ff9fd0', '#5fd8d0', '#ffb36b']


def circle_pt(y, left=True):
    dx = math.sqrt(max(0.0, 128 * 128 - (y - 128) ** 2))
    return (128 - dx, y) if left else (128 + dx, y)


def shoulders(d, col, y=196, neck=(104, 152)):
    lx, ly = circle_pt(y + 40, True)
    rx, ry = circle_pt(y + 40, False)
    p = 'M%s %s C%s %s %s %s %d %d L%d %d C%s %s %s %s %s %s A128 128 0 0 1 %s %s Z' % (
        fmt(lx), fmt(ly), fmt(lx + 6), fmt(y), fmt(80), fmt(y - 14), neck[0], y - 16, 256 - neck[0], y - 16,
        fmt(176), fmt(y - 14), fmt(rx - 6), fmt(y), fmt(rx), fmt(ry), fmt(lx), fmt(ly))
    return [path(p, fill=d.lin([(0, lighten(col, 0.15)), (1, darken(col, 0.2))])),
            path('M%d %d C%d %d %d %d %d %d' % (neck[0], y - 16, 116, y + 6, 140, y + 6, 256 - neck[0], y - 16),
                 fill='none', stroke=darken(col, 0.3), stroke_width=4, stroke_linecap='round')]


def eyes(d, kind, y=118, dx=22, col='#2a1d30'):
    out = []
    for s in (-1, 1):
        x = 128 + s * dx
        if kind == 'round':
            out += [ellipse(x, y, 8, 10, fill=col), circle(x + 3, y - 4, 3, fill='#ffffff')]
        elif kind == 'happy':
            out.append(path('M%d %d Q%d %d %d %d' % (x - 9, y + 2, x, y - 10, x + 9, y + 2), stroke=col, stroke_width=5, fill='none', stroke_linecap='round'))
        elif kind == 'big':
            out += [ellipse(x, y, 11, 12, fill='#ffffff'), circle(x + 1, y + 1, 7, fill=col), circle(x + 3, y - 2, 2.5, fill='#ffffff')]
        elif kind == 'wink' and s == 1:
            out.append(path('M%d %d Q%d %d %d %d' % (x - 9, y, x, y - 8, x + 9, y), stroke=col, stroke_width=5, fill='none', stroke_linecap='round'))
        else:
            out += [ellipse(x, y, 7, 9, fill=col), circle(x + 2.5, y - 3, 2.5, fill='#ffffff')]
    return out


def brows(col, y=96, dx=22, tilt=0):
    return [path('M%d %d Q%d %d %d %d' % (128 + s * dx - 12, y + s * tilt, 128 + s * dx, y - 6, 128 + s * dx + 12, y - s * tilt),
                 stroke=col, stroke_width=5, fill='none', stroke_linecap='round') for s in (-1, 1)]


def mouth(kind, y=150):
    if kind == 'smile':
        return [path('M110 %d Q128 %d 146 %d' % (y, y + 14, y), stroke='#7a2e2e', stroke_width=5, fill='none', stroke_linecap='round')]
    if kind == 'open':
        return [path('M108 %d Q128 %d 148 %d Q128 %d 108 %d Z' % (y - 3, y - 2, y - 3, y + 22, y - 3), fill='#7a2e2e'),
                path('M116 %d Q128 %d 140 %d' % (y + 10, y + 18, y + 10), stroke='#ff8a9a', stroke_width=5, fill='none', stroke_linecap='round')]
    if kind == 'grin':
        return [path('M106 %d Q128 %d 150 %d Q128 %d 106 %d Z' % (y - 4, y - 2, y - 4, y + 18, y - 4), fill='#ffffff', stroke='#7a2e2e', stroke_width=3)]
    return [path('M116 %d Q128 %d 140 %d' % (y, y + 8, y), stroke='#7a2e2e', stroke_width=5, fill='none', stroke_linecap='round')]


def hair_back(style, col):
    if style == 'long':
        return [path('M64 120 C60 52 96 34 128 34 C160 34 196 52 192 120 C194 170 200 196 186 214 L70 214 C56 196 62 170 64 120 Z', fill=col)]
    if style == 'ponytail':
        return [path('M170 70 C214 74 222 130 196 170 C188 140 184 110 170 96 Z', fill=col)]
    if style == 'bun':
        return [circle(128, 40, 26, fill=col)]
    if style == 'curly':
        return [circle(128 + 62 * math.cos(math.radians(a)), 108 + 62 * math.sin(math.radians(a)), 24, fill=col) for a in range(160, 390, 22)]
    return []


def hair_front(d, style, col):
    hl = lighten(col, 0.25)
    if style in ('short', 'ponytail', 'bun'):
        return [path('M72 116 C66 64 98 46 128 46 C162 46 190 64 184 116 C176 96 160 80 132 78 C110 80 92 90 72 116 Z', fill=col),
                path('M100 62 C112 56 126 54 140 56', stroke=hl, stroke_width=5, fill='none', stroke_linecap='round', stroke_opacity=0.6)]
    if style == 'long':
        return [path('M72 122 C66 62 98 44 128 44 C158 44 190 62 184 122 C170 96 150 72 128 70 C106 72 86 96 72 122 Z', fill=col)]
    if style == 'spiky':
        pts = [(70, 112), (66, 70), (84, 80), (90, 44), (108, 64), (124, 34), (138, 60), (158, 40), (166, 72), (188, 66), (186, 112),
               (168, 88), (128, 80), (90, 90)]
        return [poly(pts, fill=col, stroke=col, stroke_width=4, stroke_linejoin='round')]
    if style == 'curly':
        return [circle(128 + 52 * math.cos(math.radians(a)), 92 + 36 * math.sin(math.radians(a)), 20, fill=col) for a in range(190, 360, 24)] + \
               [circle(128, 62, 22, fill=col)]
    if style == 'beanie':
        return [path('M68 108 C66 52 96 36 128 36 C160 36 190 52 188 108 Z', fill=col),
                path(rrect_path(62, 96, 132, 22, 10), fill=darken(col, 0.15)), circle(128, 34, 13, fill=lighten(col, 0.3))]
    if style == 'cap':
        return [path('M70 106 C68 58 96 42 128 42 C160 42 188 58 186 106 Z', fill=col),
                path('M120 100 C150 92 196 94 214 108 C196 114 150 112 120 108 Z', fill=darken(col, 0.2)),
                circle(128, 44, 6, fill=lighten(col, 0.3))]
    if style == 'bald':
        return [ellipse(110, 70, 16, 8, fill='#ffffff', fill_opacity=0.35)]
    return []


AVATARS = [
    # bg, skin, hair colour, hair style, eyes, mouth, shirt, extra
    (0, 0, 0, 'short', 'round', 'smile', '#2f86f0', None),
    (1, 2, 1, 'long', 'big', 'open', '#e8403f', 'earrings'),
    (2, 4, 0, 'curly', 'happy', 'grin', '#2fb75b', None),
    (3, 1, 3, 'ponytail', 'round', 'smile', '#7a4fd0', None),
    (4, 5, 0, 'bald', 'round', 'grin', '#f8c31d', 'beard'),
    (5, 0, 5, 'long', 'wink', 'open', '#2f86f0', 'glasses'),
    (6, 3, 6, 'spiky', 'big', 'smile', '#e8403f', None),
    (7, 1, 2, 'bun', 'happy', 'smile', '#17803a', 'earrings'),
    (0, 4, 8, 'beanie', 'round', 'grin', '#5fd8d0', None),
    (1, 2, 0, 'cap', 'round', 'open', '#e8403f', None),
    (2, 5, 0, 'short', 'big', 'smile', '#7a4fd0', 'glasses'),
    (3, 0, 4, 'long', 'happy', 'grin', '#ff7a9a', None),
    (4, 3, 1, 'curly', 'wink', 'smile', '#2f86f0', 'headphones'),
    (5, 1, 7, 'spiky', 'round', 'grin', '#2b1d16', None),
    (6, 2, 1, 'short', 'happy', 'open', '#f8c31d', 'beard'),
    (7, 4, 0, 'ponytail', 'big', 'smile', '#2fb75b', 'headphones'),
]


def avatar_base(d, bg):
    return [circle(128, 128, 128, fill=d.rad([(0, lighten(bg, 0.35)), (0.7, bg), (1, darken(bg, 0.15))], 0.5, 0.35, 0.7)),
            path(rounded_star_path(40, 60, 10, 4, 4, -90, 0.05), fill='#ffffff', fill_opacity=0.5),
            circle(214, 86, 5, fill='#ffffff', fill_opacity=0.4)]


def avatars():
    for i, (bg, sk, hc, style, ek, mk, shirt, extra) in enumerate(AVATARS, 1):
        rel = 'avatars/avatar_%02d.svg' % i
        d = new(256, 256, rel)
        skin, hair = SKIN[sk], HAIR[hc]
        d.add(avatar_base(d, BGS[bg]))
        d.add(hair_back(style, hair))
        d.add(rect(112, 160, 32, 36, 10, fill=darken(skin, 0.12)))
        d.add(shoulders(d, shirt))
        for s in (-1, 1):
            d.add(ellipse(128 + s * 54, 122, 11, 15, fill=darken(skin, 0.06)))
        d.add(ellipse(128, 118, 54, 62, fill=d.rad([(0, lighten(skin, 0.25)), (1, skin)], 0.45, 0.4, 0.7)))
        if extra == 'beard':
            d.add(path('M76 126 C80 176 104 186 128 186 C152 186 176 176 180 126 C172 150 160 158 128 158 C96 158 84 150 76 126 Z', fill=hair))
        d.add(hair_front(d, style, hair))
        d.add(brows(darken(hair, 0.1) if style != 'bald' else '#5a3520', 98))
        d.add(eyes(d, ek))
        d.add(ellipse(98, 140, 10, 6, fill='#ff7a7a', fill_opacity=0.35))
        d.add(ellipse(158, 140, 10, 6, fill='#ff7a7a', fill_opacity=0.35))
        d.add(path('M124 128 Q128 136 132 128', stroke=darken(skin, 0.25), stroke_width=4, fill='none', stroke_linecap='round'))
        d.add(mouth(mk, 150 if extra != 'beard' else 152))
        if extra == 'glasses':
            for s in (-1, 1):
                d.add(circle(128 + s * 22, 118, 17, fill='#ffffff', fill_opacity=0.15, stroke='#2a1d30', stroke_width=5))
            d.add(path('M122 116 Q128 112 134 116', stroke='#2a1d30', stroke_width=4, fill='none'))
        if extra == 'earrings':
            for s in (-1, 1):
                d.add(circle(128 + s * 56, 142, 5, fill='#ffc83d', stroke='#c97a12', stroke_width=1.5))
        if extra == 'headphones':
            d.add(path('M66 120 C62 50 194 50 190 120', stroke='#3b3b46', stroke_width=10, fill='none', stroke_linecap='round'))
            for s in (-1, 1):
                d.add(path(rrect_path(128 + s * 62 - 12, 104, 24, 40, 10), fill='#e8403f'))
        d.save(rel)


# Bot avatars: animal faces
def animal(d, kind):
    out = []
    def eyes2(y, dx, r=9, col='#2a1d30'):
        return [circle(128 + s * dx, y, r, fill=col) for s in (-1, 1)] + [circle(128 + s * dx + r * 0.35, y - r * 0.4, r * 0.35, fill='#ffffff') for s in (-1, 1)]
    def nose(y, col='#3a2230', w=12):
        return [path('M%d %d Q128 %d %d %d Q128 %d %d %d Z' % (128 - w, y, y - 4, 128 + w, y, y + w * 1.1, 128 - w, y), fill=col)]
    def smile(y, col='#3a2230'):
        return [path('M112 %d Q120 %d 128 %d Q136 %d 144 %d' % (y, y + 10, y, y + 10, y), stroke=col, stroke_width=4, fill='none', stroke_linecap='round')]
    if kind == 'cat':
        c = '#ffb36b'
        out += [poly([(66, 96), (74, 30), (118, 66)], fill=c), poly([(190, 96), (182, 30), (138, 66)], fill=c),
                poly([(78, 84), (82, 46), (106, 66)], fill='#ff9fb0'), poly([(178, 84), (174, 46), (150, 66)], fill='#ff9fb0'),
                ellipse(128, 128, 74, 66, fill=c), path('M112 72 L116 92 M128 68 V92 M144 72 L140 92', stroke=darken(c, 0.2), stroke_width=6, stroke_linecap='round'),
                ellipse(128, 152, 34, 22, fill='#fff4e6')] + eyes2(124, 28, 10, '#2f5a20') + nose(144, '#ff7a9a', 9) + smile(156) + \
               [path('M%d %d L%d %d' % (128 + s * 40, 150 + k * 8, 128 + s * 76, 144 + k * 12), stroke='#ffffff', stroke_width=3, stroke_linecap='round')
                for s in (-1, 1) for k in (0, 1)]
    elif kind == 'dog':
        c = '#c98b5e'
        out += [ellipse(128, 124, 70, 68, fill=c), path('M62 80 C40 86 36 150 58 168 C74 150 78 110 80 88 Z', fill='#6b4226'),
                path('M194 80 C216 86 220 150 198 168 C182 150 178 110 176 88 Z', fill='#6b4226'),
                ellipse(150, 112, 22, 20, fill='#f5e0c8'), ellipse(128, 154, 36, 26, fill='#f5e0c8')] + eyes2(116, 26) + nose(142, '#2a1d30', 13) + smile(160) + \
               [path('M120 164 Q128 186 136 164 Z', fill='#ff7a9a')]
    elif kind == 'bear':
        c = '#a86c43'
        out += [circle(74, 70, 24, fill=c), circle(182, 70, 24, fill=c), circle(74, 70, 12, fill='#e0a477'), circle(182, 70, 12, fill='#e0a477'),
                ellipse(128, 128, 72, 68, fill=c), ellipse(128, 152, 34, 26, fill='#e0b48a')] + eyes2(120, 28) + nose(140, '#3a2230', 12) + smile(156)
    elif kind == 'panda':
        out += [circle(72, 70, 24, fill='#2a2a35'), circle(184, 70, 24, fill='#2a2a35'), ellipse(128, 128, 72, 68, fill='#ffffff'),
                ellipse(100, 122, 18, 22, fill='#2a2a35', transform='rotate(-25 100 122)'), ellipse(156, 122, 18, 22, fill='#2a2a35', transform='rotate(25 156 122)')] + \
               eyes2(120, 28, 7, '#ffffff')[0:2] + [circle(128 + s * 28, 121, 4, fill='#2a2a35') for s in (-1, 1)] + nose(142, '#2a2a35', 10) + smile(158)
    elif kind == 'fox':
        c = '#f28a3a'
        out += [poly([(60, 100), (70, 28), (116, 72)], fill=c), poly([(196, 100), (186, 28), (140, 72)], fill=c),
                poly([(72, 88), (76, 46), (102, 72)], fill='#2a1d16'), poly([(184, 88), (180, 46), (154, 72)], fill='#2a1d16'),
                path('M56 110 C60 70 96 60 128 60 C160 60 196 70 200 110 C196 150 160 196 128 196 C96 196 60 150 56 110 Z', fill=c),
                path('M62 122 C86 130 110 150 128 196 C146 150 170 130 194 122 C180 170 150 198 128 198 C106 198 76 170 62 122 Z', fill='#fff4e6')] + \
               eyes2(118, 30, 8) + nose(176, '#2a1d16', 9)
    elif kind == 'rabbit':
        c = '#eeeaf6'
        out += [ellipse(100, 52, 16, 44, fill=c, transform='rotate(-10 100 52)'), ellipse(156, 52, 16, 44, fill=c, transform='rotate(10 156 52)'),
                ellipse(100, 54, 8, 32, fill='#ffb0c4', transform='rotate(-10 100 54)'), ellipse(156, 54, 8, 32, fill='#ffb0c4', transform='rotate(10 156 54)'),
                ellipse(128, 140, 70, 62, fill=c)] + eyes2(130, 28) + nose(150, '#ff7a9a', 8) + smile(162) + \
               [rect(120, 166, 7, 10, 2, fill='#ffffff', stroke='#c9c2dc', stroke_width=1), rect(129, 166, 7, 10, 2, fill='#ffffff', stroke='#c9c2dc', stroke_width=1),
                ellipse(88, 152, 12, 7, fill='#ff9fb0', fill_opacity=0.6), ellipse(168, 152, 12, 7, fill='#ff9fb0', fill_opacity=0.6)]
    elif kind == 'owl':
        c = '#8a5a2b'
        out += [poly([(64, 70), (70, 36), (100, 62)], fill=c), poly([(192, 70), (186, 36), (156, 62)], fill=c),
                ellipse(128, 128, 72, 72, fill=c), ellipse(128, 150, 44, 44, fill='#e0b48a'),
                circle(98, 116, 26, fill='#ffffff'), circle(158, 116, 26, fill='#ffffff'),
                circle(100, 118, 13, fill='#2a1d30'), circle(156, 118, 13, fill='#2a1d30'), circle(104, 113, 4, fill='#ffffff'), circle(160, 113, 4, fill='#ffffff'),
                poly([(118, 140), (138, 140), (128, 160)], fill='#ffb020')]
    elif kind == 'frog':
        c = '#6ee08a'
        out += [circle(92, 80, 30, fill=c), circle(164, 80, 30, fill=c), ellipse(128, 140, 78, 58, fill=c),
                circle(92, 80, 18, fill='#ffffff'), circle(164, 80, 18, fill='#ffffff'), circle(94, 82, 10, fill='#2a1d30'), circle(162, 82, 10, fill='#2a1d30'),
                circle(97, 78, 3.5, fill='#ffffff'), circle(165, 78, 3.5, fill='#ffffff'),
                path('M88 148 Q128 184 168 148', stroke='#17803a', stroke_width=6, fill='none', stroke_linecap='round'),
                ellipse(82, 146, 12, 7, fill='#ff9fb0', fill_opacity=0.6), ellipse(174, 146, 12, 7, fill='#ff9fb0', fill_opacity=0.6)]
    elif kind == 'lion':
        mane = '#c8641e'
        out += [circle(128 + 70 * math.cos(math.radians(a)), 128 + 70 * math.sin(math.radians(a)), 28, fill=mane) for a in range(0, 360, 30)]
        out += [circle(128, 128, 70, fill=mane), circle(84, 76, 16, fill='#f8c31d'), circle(172, 76, 16, fill='#f8c31d'),
                ellipse(128, 132, 58, 56, fill='#f8c31d'), ellipse(128, 156, 28, 20, fill='#fff0c0')] + eyes2(122, 22, 8) + nose(146, '#6b3a1a', 10) + smile(160, '#6b3a1a')
    elif kind == 'penguin':
        out += [ellipse(128, 132, 74, 72, fill='#2a2a40'), path('M128 92 C92 72 64 110 78 150 C90 186 166 186 178 150 C192 110 164 72 128 92 Z', fill='#ffffff')] + \
               eyes2(124, 24, 8) + [poly([(114, 142), (142, 142), (128, 160)], fill='#ffb020'),
                                     ellipse(92, 150, 10, 6, fill='#ff9fb0', fill_opacity=0.6), ellipse(164, 150, 10, 6, fill='#ff9fb0', fill_opacity=0.6)]
    elif kind == 'koala':
        c = '#9aa1b3'
        out += [circle(68, 90, 34, fill=c), circle(188, 90, 34, fill=c), circle(68, 90, 20, fill='#e7e3ef'), circle(188, 90, 20, fill='#e7e3ef'),
                ellipse(128, 134, 66, 62, fill=c)] + eyes2(126, 26, 7) + \
               [ellipse(128, 148, 16, 22, fill='#3b3b46'), ellipse(124, 140, 5, 7, fill='#ffffff', fill_opacity=0.4)] + smile(176)
    elif kind == 'tiger':
        c = '#ff9b2e'
        out += [circle(76, 72, 20, fill=c), circle(180, 72, 20, fill=c), circle(76, 72, 10, fill='#ffffff'), circle(180, 72, 10, fill='#ffffff'),
                ellipse(128, 130, 72, 66, fill=c),
                path('M116 70 L128 96 L140 70 Z', fill='#2a1d16'),
                path('M58 118 L84 124 L60 134 M198 118 L172 124 L196 134', stroke='#2a1d16', stroke_width=6, fill='none', stroke_linecap='round', stroke_linejoin='round'),
                ellipse(128, 156, 36, 24, fill='#ffffff')] + eyes2(122, 28, 9, '#2f5a20') + nose(148, '#ff7a9a', 10) + smile(160)
    return out


BOTS = ['cat', 'dog', 'bear', 'panda', 'fox', 'rabbit', 'owl', 'frog', 'lion', 'penguin', 'koala', 'tiger']


def bots():
    for i, kind in enumerate(BOTS, 1):
        rel = 'avatars/bot_%02d.svg' % i
        d = new(256, 256, rel)
        d.add(avatar_base(d, BGS[(i * 3) % len(BGS)]))
        d.add(animal(d, kind))
        d.save(rel)


# ------------------------------------------------------------------------------------------------
# Frames (160 x 160, centre hole radius 60 stays transparent)

def frames():
    for i in range(1, 9):
        rel = 'frames/frame_%02d.svg' % i
        d = new(160, 160, rel)
        cx = cy = 80
        if i >= 7:  # feathers fanning into the upper corners, behind the ring
            wing = '#d9c8ff' if i == 7 else '#fff2a0'
            edge = '#6a3fe6' if i == 7 else '#b8700f'
            for s in (-1, 1):
                for k, a in enumerate((-118, -138, -158)):
                    a = a if s < 0 else -180 - a
                    r = (80, 88, 80)[k]
                    x, y = cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))
                    d.add(ellipse(x, y, (13, 16, 13)[k], 6, fill=lighten(wing, 0.1 * k), stroke=edge, stroke_width=1.5,
                                  transform='rotate(%s %s %s)' % (fmt(a), fmt(x), fmt(y))))
        schemes = {1: ('#ffffff', '#d6cff0', '#9b8fd0'), 2: ('#9fd4ff', '#2f86f0', '#1a4fb3'), 3: ('#a8f0b8', '#2fb75b', '#17803a'),
                   4: ('#ffffff', '#c3c9d6', '#6f7689'), 5: ('#fff2a0', '#ffc83d', '#b8700f'), 6: ('#fff2a0', '#f2b530', '#a8620c'),
                   7: ('#d9c8ff', '#8a62ff', '#4a23b8'), 8: ('#fff6c8', '#ffc83d', '#9c5a08')}
        l, c, dk = schemes[i]
        width = 10 + i
        d.add(path(ring_path(cx, cy + 2, 60 + width, 60), fill='#000000', fill_opacity=0.3))
        d.add(path(ring_path(cx, cy, 60 + width, 60), fill=d.lin([(0, l), (0.5, c), (1, dk)])))
        d.add(path(ring_path(cx, cy, 60 + width * 0.55, 60 + width * 0.35), fill=lighten(c, 0.5), fill_opacity=0.6))
        d.add(path(ring_path(cx, cy, 62, 60), fill=darken(dk, 0.2)))
        if i == 3:
            for k in range(8):
                a = math.radians(k * 45)
                d.add(circle(cx + 66.5 * math.cos(a), cy + 66.5 * math.sin(a), 3, fill='#ffffff'))
        if i == 4:
            for k in range(4):
                a = math.radians(k * 90 + 45)
                d.add(circle(cx + 67 * math.cos(a), cy + 67 * math.sin(a), 4.5, fill=d.lin([(0, '#ffffff'), (1, '#8d96aa')]), stroke='#6f7689', stroke_width=1))
        if i == 5:
            for k in range(12):
                a = math.radians(k * 30)
                d.add(circle(cx + 67.5 * math.cos(a), cy + 67.5 * math.sin(a), 3.2, fill='#fff6d0', stroke='#b8700f', stroke_width=1))
        if i == 6:
            for s in (-1, 1):
                for k in range(6):
                    a = math.radians(90 + s * (30 + k * 17))
                    x, y = cx + 72 * math.cos(a), cy + 72 * math.sin(a)
                    d.add(ellipse(x, y, 8, 3.6, fill='#2fb75b', stroke='#17803a', stroke_width=1,
                                  transform='rotate(%s %s %s)' % (fmt(math.degrees(a) + 90 + s * 25), fmt(x), fmt(y))))
            d.add(path(rounded_star_path(80, 11, 10, 4.5, 5, -90, 0.12), fill='#fff6d0', stroke='#b8700f', stroke_width=1.5))
        if i >= 7:
            gems = [C['red'], C['blue'], C['green'], C['yellow']] if i == 8 else ['#4cf2ff'] * 4
            for k, col in enumerate(gems):
                a = math.radians(k * 90 + 45)
                x, y = cx + (60 + width / 2.0) * math.cos(a), cy + (60 + width / 2.0) * math.sin(a)
                d.add(poly([(x, y - 7), (x + 6, y), (x, y + 7), (x - 6, y)], fill=col, stroke='#ffffff', stroke_width=1.5))
        if i == 7:
            d.add(path(rounded_star_path(80, 8, 9, 4, 5, -90, 0.12), fill='#ffffff', stroke='#8a62ff', stroke_width=1.5))
        if i == 8:
            crown = [(56, 18), (54, 0), (66, 9), (80, -2), (94, 9), (106, 0), (104, 18)]
            crown = [(x, y + 2) for x, y in crown]
            d.add(poly(crown, fill=d.lin([(0, '#fff2a0'), (1, '#d9901e')]), stroke='#9c5a08', stroke_width=1.5, stroke_linejoin='round'))
            d.add(circle(80, 12, 3.5, fill=C['red']))
            d.add(path(rounded_star_path(80, 150, 8, 3.5, 5, -90, 0.12), fill='#fff6d0', stroke='#9c5a08', stroke_width=1.2))
        d.add(path('M%s %s A%d %d 0 0 1 %s %s' % (fmt(cx - 50), fmt(cy - 44), 66, 66, fmt(cx + 10), fmt(cy - 66)),
                   stroke='#ffffff', stroke_opacity=0.55, stroke_width=3, fill='none', stroke_linecap='round'))
        d.save(rel)


# ------------------------------------------------------------------------------------------------
# Chests (256 x 256), closed and open

CHESTS = {
    'wooden': dict(body=('#c98b5e', '#8a5a2b', '#5e3a1a'), band=('#c3c9d6', '#6f7689'), gem=None, glow='#ffe48a'),
    'silver': dict(body=('#eef1f6', '#a9b0c0', '#5f6678'), band=('#6ab6ff', '#1a4fb3'), gem='#6ab6ff', glow='#cfe8ff'),
    'golden': dict(body=('#fff2a0', '#f2b530', '#a8620c'), band=('#e8403f', '#8a1e2a'), gem='#e8403f', glow='#fff2a0'),
    'magic': dict(body=('#b497ff', '#6a3fe6', '#2e1578'), band=('#4cf2ff', '#0e7fb8'), gem='#4cf2ff', glow='#b8f6ff'),
    'legendary': dict(body=('#ff7a6b', '#b0202c', '#4a0a14'), band=('#fff2a0', '#c97a12'), gem='#4cf2ff', glow='#ffd0a0'),
    'royal': dict(body=('#7ef0c0', '#1f9e74', '#0b4a3a'), band=('#fff2a0', '#c97a12'), gem='#ff5ad1', glow='#d8ffe9'),
}


def chest(kind, open_):
    m = CHESTS[kind]
    rel = 'chests/%s%s.svg' % (kind, '_open' if open_ else '')
    d = new(256, 256, rel)
    bl, bc, bd = m['body']
    nl, nd = m['band']
    if kind in ('magic', 'legendary') or open_:
        for k in range(10):
            a0, a1 = math.radians(k * 36 - 90), math.radians(k * 36 - 76)
            d.add(poly([(128, 120), (128 + 140 * math.cos(a0), 120 + 140 * math.sin(a0)), (128 + 140 * math.cos(a1), 120 + 140 * math.sin(a1))],
                       fill=m['glow'], fill_opacity=0.18 if open_ else 0.1))
    d.add(ellipse(128, 228, 100, 16, fill='#000000', fill_opacity=0.3))
    body = d.lin([(0, bl), (0.45, bc), (1, bd)])
    d.add(path(rrect_path(36, 122, 184, 102, 14), fill=body))
    d.add(path(rrect_path(36, 122, 184, 102, 14), fill='none', stroke=darken(bd, 0.3), stroke_width=3))
    if kind == 'wooden':
        for y in (150, 178, 204):
            d.add(path('M40 %d H216' % y, stroke=darken(bd, 0.2), stroke_opacity=0.5, stroke_width=3))
    band = d.lin([(0, nl), (1, nd)], 0, 0, 1, 0)
    for x in (62, 170):
        d.add(rect(x, 120, 24, 106, 4, fill=band))
        d.add(circle(x + 12, 140, 3.5, fill=lighten(nl, 0.5)))
        d.add(circle(x + 12, 208, 3.5, fill=lighten(nl, 0.5)))
    d.add(path('M36 214 H220 V218 C220 222 216 226 212 226 H44 C40 226 36 222 36 218 Z', fill=darken(bd, 0.25)))
    if open_:
        d.add(path('M44 122 C44 104 212 104 212 122 Z', fill='#1a0f2a'))
        d.add(ellipse(128, 118, 80, 14, fill=m['glow'], fill_opacity=0.75))
        # contents peeking out
        for x, y, r in ((98, 110, 16), (128, 104, 18), (158, 110, 16)):
            d.add(gen_ui.coin_shapes(d, x, y, r))
        d.add(gen_ui.gem_shapes(d, 124, 92, 30))
        lid = 'M40 82 C40 40 216 40 216 82 L212 104 C206 96 50 96 44 104 Z'
        d.add(path(lid, fill=body, transform='translate(0 -36)'))
        d.add(path(lid, fill='none', stroke=darken(bd, 0.3), stroke_width=3, transform='translate(0 -36)'))
        for x in (62, 170):
            d.add(path('M%d 50 C%d 16 %d 16 %d 50' % (x, x, x + 24, x + 24), fill='none', stroke=band, stroke_width=0))
            d.add(rect(x, 10, 24, 58, 4, fill=band))
        for k, (sx, sy) in enumerate(((60, 70), (196, 64), (118, 40))):
            d.add(path(rounded_star_path(sx, sy, 9, 3, 4, -90, 0.05), fill='#ffffff'))
    else:
        lid = 'M34 126 V92 C34 48 222 48 222 92 V126 Z'
        d.add(path(lid, fill=d.lin([(0, lighten(bl, 0.2)), (0.6, bc), (1, bd)])))
        d.add(path(lid, fill='none', stroke=darken(bd, 0.3), stroke_width=3))
        d.add(path('M48 80 C60 62 196 62 208 80', stroke='#ffffff', stroke_opacity=0.35, stroke_width=5, fill='none', stroke_linecap='round'))
        for x in (62, 170):
            d.add(path('M%d 126 V62 C%d 58 %d 56 %d 56 V126 Z' % (x, x + 4, x + 12, x + 24), fill=band))
            d.add(rect(x, 56, 24, 70, 4, fill=band))
        d.add(rect(30, 118, 196, 12, 5, fill=d.lin([(0, nl), (1, nd)])))
        # lock plate
        d.add(path(rrect_path(108, 106, 40, 48, 10), fill=d.lin([(0, '#fff2a0'), (1, '#c97a12')]), stroke='#7a4608', stroke_width=2))
        d.add(circle(128, 124, 6, fill='#4a2a08'))
        d.add(path('M128 126 V140', stroke='#4a2a08', stroke_width=5, stroke_linecap='round'))
        if m['gem']:
            d.add(poly([(128, 70), (140, 82), (128, 94), (116, 82)], fill=m['gem'], stroke='#ffffff', stroke_width=2))
        if kind == 'magic':
            for x, y in ((52, 170), (204, 166), (128, 196)):
                d.add(path(rounded_star_path(x, y, 8, 3, 4, -90, 0.05), fill='#b8f6ff'))
        if kind == 'legendary':
            for x in (48, 208):
                d.add(poly([(x, 150), (x + 8, 160), (x, 170), (x - 8, 160)], fill='#fff2a0', stroke='#c97a12', stroke_width=1.5))
            d.add(g(gen_ui.i_crown(d), transform='translate(100 16) scale(0.44)'))
    d.save(rel)


# ------------------------------------------------------------------------------------------------
# Bet table logos (256 x 256)

TABLES = [('#ffd2a8', '#c8733a', '#6e3410'), ('#ffffff', '#b9c2cf', '#5f6678'), ('#fff2a0', '#f2b530', '#a8620c'),
          ('#a8f0b8', '#2fb75b', '#0e5a28'), ('#9fd4ff', '#2f86f0', '#123a8a'), ('#ffb0b0', '#e8403f', '#6e0e1a'),
          ('#e0d0ff', '#8a62ff', '#2e1578'), ('#e8fbff', '#7fe0ff', '#2a7fa8')]


def tables():
    for i, (l, c, dk) in enumerate(TABLES, 1):
        rel = 'tables/table_%d.svg' % i
        d = new(256, 256, rel)
        if i >= 6:
            for s in (-1, 1):
                for k in range(4):
                    d.add(path('M%d %d C%d %d %d %d %d %d Z' % (128 + s * 60, 120 + k * 22, 128 + s * (128 - k * 8), 90 + k * 26,
                                                                 128 + s * (120 - k * 10), 132 + k * 24, 128 + s * 60, 140 + k * 22),
                               fill=lighten(c, 0.3 + 0.1 * k), stroke=dk, stroke_width=2))
        shield = 'M128 22 L206 48 C206 130 186 190 128 232 C70 190 50 130 50 48 Z'
        d.add(path(shield, fill='#000000', fill_opacity=0.3, transform='translate(0 6)'))
        d.add(path(shield, fill=d.lin([(0, '#fff6d0'), (0.5, '#f2b530'), (1, '#9c5a08')]) if i > 2 else d.lin([(0, '#ffffff'), (1, '#8d96aa')])))
        d.add(path('M128 36 L194 58 C194 130 176 180 128 216 C80 180 62 130 62 58 Z', fill=d.lin([(0, l), (0.45, c), (1, dk)])))
        d.add(path('M128 36 L194 58 C194 80 192 96 190 108 C150 96 106 96 66 108 C64 96 62 80 62 58 Z', fill='#ffffff', fill_opacity=0.22))
        d.add(pieces.pawn_at(d, 'classic' if i < 5 else 'royal', ['red', 'blue', 'yellow', 'green'][i % 4], 128, 196, 120))
        n = min(i, 5)
        for k in range(n):
            x = 128 + (k - (n - 1) / 2.0) * 26
            d.add(path(rounded_star_path(x, 20 if k in (0, n - 1) and n > 2 else 14, 12, 5, 5, -90, 0.12), fill='#fff2a0', stroke='#b8700f', stroke_width=2))
        d.save(rel)


# ------------------------------------------------------------------------------------------------
# Store pictures (256 x 256), named by product id

def gem_pile(d, count, cx, cy, s):
    rnd = random.Random(count)
    spots = []
    rows = [1, 2, 3, 4, 5]
    k = 0
    out = []
    for r, n in enumerate(rows):
        for j in range(n):
            if k >= count:
                break
            spots.append((cx + (j - (n - 1) / 2.0) * s * 0.62, cy - (len(rows) - r) * s * 0.0 + r * s * 0.34))
            k += 1
    base_y = max(y for _, y in spots)
    shift = cy - base_y + (base_y - min(y for _, y in spots)) / 2.0
    for x, y in spots:
        out += gen_ui.gem_shapes(d, x + rnd.uniform(-3, 3), y + shift, s)
    return out


def tag(d, x, y):
    t = 'M%d %d H%d L%d %d L%d %d H%d Z' % (x, y, x + 70, x + 90, y + 24, x + 70, y + 48, x)
    return [path(t, fill='#000000', fill_opacity=0.3, transform='translate(0 4)'), path(t, fill=d.lin([(0, C['dangerTop']), (1, C['dangerDark'])])),
            circle(x + 74, y + 24, 5, fill='#ffffff'), digits('%', x + 32, y + 24, 30, '#ffffff', width_stroke=2.6)]


def store():
    sizes = [1, 3, 6, 10, 15]
    for i, n in enumerate(sizes, 1):
        rel = 'store/ludo_gems_pack_%d.svg' % i
        d = new(256, 256, rel)
        d.add(circle(128, 128, 110, fill=d.rad([(0, '#7ff3ff', 0.45), (1, '#7ff3ff', 0)])))
        d.add(ellipse(128, 222, 90, 14, fill='#000000', fill_opacity=0.25))
        if i == 5:
            d.add(chest_small(d))
        s = {1: 130, 2: 84, 3: 66, 4: 54, 5: 44}[i]
        d.add(gem_pile(d, n, 128, 140 if i < 5 else 118, s))
        for x, y in ((50, 60), (206, 80), (190, 200)):
            d.add(path(rounded_star_path(x, y, 10, 3, 4, -90, 0.05), fill='#ffffff'))
        d.save(rel)
    rel = 'store/ludo_remove_ads.svg'
    d = new(256, 256, rel)
    d.add(path(rrect_path(40, 58, 176, 124, 18), fill='#3b3b46'))
    d.add(path(rrect_path(50, 68, 156, 104, 10), fill=d.lin([(0, '#6ab6ff'), (1, '#2f4fb3')])))
    d.add(path('M112 96 L150 120 L112 144 Z', fill='#ffffff', fill_opacity=0.9))
    d.add(rect(110, 182, 36, 20, fill='#3b3b46'))
    d.add(path(rrect_path(80, 198, 96, 14, 7), fill='#3b3b46'))
    d.add(path(ring_path(128, 124, 100, 84), fill=C['danger']))
    d.add(path('M70 66 L186 182', stroke=C['danger'], stroke_width=16, stroke_linecap='round'))
    d.add(path(ring_path(128, 124, 100, 97), fill='#ffffff', fill_opacity=0.4))
    d.save(rel)
    rel = 'store/ludo_gems_discount_1.svg'
    d = new(256, 256, rel)
    d.add(ellipse(128, 222, 90, 14, fill='#000000', fill_opacity=0.25))
    d.add(gem_pile(d, 6, 120, 150, 62))
    d.add(tag(d, 150, 30))
    d.save(rel)
    rel = 'store/ludo_coins_discount_1.svg'
    d = new(256, 256, rel)
    d.add(ellipse(128, 222, 90, 14, fill='#000000', fill_opacity=0.25))
    for col, (x, h) in enumerate(((80, 5), (128, 8), (176, 4))):
        for k in range(h):
            d.add(ellipse(x, 206 - k * 12, 34, 12, fill='#a8620c'))
            d.add(ellipse(x, 202 - k * 12, 34, 12, fill=d.lin([(0, '#fff2a0'), (1, '#e8901e')])))
        d.add(g(gen_ui.coin_shapes(d, x, 170 - h * 12, 30)))
    d.add(tag(d, 150, 30))
    d.save(rel)


def chest_small(d):
    return [path(rrect_path(64, 150, 128, 70, 12), fill=d.lin([(0, '#b497ff'), (1, '#2e1578')])),
            path('M60 154 C60 124 196 124 196 154 Z', fill='#1a0f2a'),
            rect(60, 150, 136, 10, 4, fill=d.lin([(0, '#fff2a0'), (1, '#c97a12')]))]


# ------------------------------------------------------------------------------------------------
# Emojis (128 x 128)

def face_base(d, col=('#fff3a0', '#ffc83d', '#f0901e')):
    l, c, dk = col
    return [circle(64, 68, 56, fill='#000000', fill_opacity=0.2),
            circle(64, 64, 56, fill=d.rad([(0, l), (0.6, c), (1, dk)], 0.4, 0.35, 0.7)),
            ellipse(48, 30, 18, 9, fill='#ffffff', fill_opacity=0.45, transform='rotate(-20 48 30)')]


INK = '#5a2a0a'


def e_eyes(kind):
    out = []
    for s in (-1, 1):
        x = 64 + s * 18
        if kind == 'dot':
            out += [ellipse(x, 54, 6, 8, fill=INK), circle(x + 2, 51, 2, fill='#ffffff')]
        elif kind == 'happy':
            out.append(path('M%d 58 Q%d 46 %d 58' % (x - 8, x, x + 8), stroke=INK, stroke_width=5, fill='none', stroke_linecap='round'))
        elif kind == 'closed':
            out.append(path('M%d 56 Q%d 62 %d 56' % (x - 8, x, x + 8), stroke=INK, stroke_width=5, fill='none', stroke_linecap='round'))
        elif kind == 'wide':
            out += [circle(x, 52, 11, fill='#ffffff'), circle(x, 53, 6, fill=INK)]
        elif kind == 'heart':
            out.append(path('M%d 62 C%d 56 %d 44 %d 46 C%d 42 %d 44 %d 50 C%d 44 %d 42 %d 46 C%d 44 %d 56 %d 62 Z' % (
                x, x - 12, x - 12, x - 7, x - 3, x, x, x, x + 3, x + 7, x + 12, x + 12, x), fill='#e8403f'))
        elif kind == 'star':
            out.append(path(rounded_star_path(x, 54, 12, 5, 5, -90, 0.1), fill='#ffffff', stroke='#f08a1e', stroke_width=2))
        elif kind == 'angry':
            out += [ellipse(x, 58, 6, 7, fill=INK), path('M%d %d L%d %d' % (x - 10 * s * -1, 42, x + 10 * s * -1, 50) if False else
                                                                  'M%d 44 L%d 50' % (x + s * 12, x - s * 8), stroke=INK, stroke_width=5, stroke_linecap='round')]
        elif kind == 'sad':
            out += [ellipse(x, 58, 6, 7, fill=INK), path('M%d 50 L%d 44' % (x + s * 10, x - s * 8), stroke=INK, stroke_width=4, stroke_linecap='round')]
        elif kind == 'wink':
            if s == -1:
                out += [ellipse(x, 54, 6, 8, fill=INK)]
            else:
                out.append(path('M%d 56 Q%d 48 %d 56' % (x - 8, x, x + 8), stroke=INK, stroke_width=5, fill='none', stroke_linecap='round'))
        elif kind == 'x':
            out.append(path('M%d 48 L%d 60 M%d 48 L%d 60' % (x - 6, x + 6, x + 6, x - 6), stroke=INK, stroke_width=5, stroke_linecap='round'))
        elif kind == 'side':
            out += [ellipse(x, 54, 9, 7, fill='#ffffff'), circle(x + 5, 54, 4.5, fill=INK)]
    return out


def e_mouth(kind):
    if kind == 'smile':
        return [path('M42 78 Q64 98 86 78', stroke=INK, stroke_width=5, fill='none', stroke_linecap='round')]
    if kind == 'grin':
        return [path('M38 74 Q64 78 90 74 Q86 104 64 104 Q42 104 38 74 Z', fill='#7a2e2e'),
                path('M42 76 Q64 80 86 76 L85 82 Q64 86 43 82 Z', fill='#ffffff'), path('M50 96 Q64 90 78 96 Q64 104 50 96 Z', fill='#ff7a8a')]
    if kind == 'o':
        return [ellipse(64, 86, 10, 13, fill='#7a2e2e')]
    if kind == 'flat':
        return [path('M48 86 H80', stroke=INK, stroke_width=5, stroke_linecap='round')]
    if kind == 'frown':
        return [path('M46 92 Q64 76 82 92', stroke=INK, stroke_width=5, fill='none', stroke_linecap='round')]
    if kind == 'tongue':
        return [path('M42 78 Q64 98 86 78', stroke=INK, stroke_width=5, fill='none', stroke_linecap='round'),
                path('M58 86 Q58 104 68 104 Q78 104 76 84 Z', fill='#ff6a7a', stroke='#c83a4a', stroke_width=2)]
    if kind == 'kiss':
        return [path('M60 78 Q70 80 64 86 Q72 90 60 94', stroke=INK, stroke_width=4, fill='none', stroke_linecap='round', stroke_linejoin='round')]
    if kind == 'wave':
        return [path('M44 88 Q50 80 56 88 Q62 96 68 88 Q74 80 80 88', stroke=INK, stroke_width=4, fill='none', stroke_linecap='round')]
    if kind == 'laugh':
        return [path('M36 70 H92 Q90 106 64 106 Q38 106 36 70 Z', fill='#7a2e2e'), path('M48 96 Q64 88 80 96 Q64 106 48 96 Z', fill='#ff7a8a'),
                path('M38 70 H90 V76 H38 Z', fill='#ffffff')]
    return []


def heart_path(cx, cy, s):
    return 'M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % tuple(fmt(v) for v in (
        cx, cy + s * 0.9, cx - s * 1.2, cy + s * 0.1, cx - s * 1.1, cy - s * 0.9, cx - s * 0.5, cy - s * 0.9,
        cx - s * 0.2, cy - s * 0.9, cx, cy - s * 0.6, cx, cy - s * 0.45, cx, cy - s * 0.6, cx + s * 0.2, cy - s * 0.9,
        cx + s * 0.5, cy - s * 0.9, cx + s * 1.1, cy - s * 0.9, cx + s * 1.2, cy + s * 0.1, cx, cy + s * 0.9))


EMOJIS = [
    ('dot', 'smile', None), ('happy', 'grin', None), ('happy', 'laugh', 'tears'), ('wink', 'tongue', None),
    ('heart', 'smile', None), ('dot', 'smile', 'shades'), ('wide', 'o', None), ('sad', 'frown', 'tear'),
    ('closed', 'laugh', 'cry'), ('angry', 'frown', 'red'), ('closed', 'kiss', 'kissheart'), ('star', 'grin', None),
    ('closed', 'wave', 'zzz'), ('dot', 'wave', 'sweat'), ('side', 'flat', None), ('x', 'o', 'dizzy'),
    ('happy', 'smile', 'halo'), ('angry', 'grin', 'horns'), ('dot', 'grin', 'party'), ('wide', 'flat', 'blue'),
]


def emojis():
    for i in range(1, 25):
        rel = 'emojis/emoji_%02d.svg' % i
        d = new(128, 128, rel)
        if i <= 20:
            ek, mk, extra = EMOJIS[i - 1]
            col = ('#fff3a0', '#ffc83d', '#f0901e')
            if extra == 'red':
                col = ('#ffb0a0', '#ff6a4a', '#c8281e')
            if extra == 'blue':
                col = ('#eaf4ff', '#ffd86a', '#8ab0ff')
            if extra == 'horns':
                col = ('#e0c8ff', '#a06aff', '#5a23b8')
                for s in (-1, 1):
                    d.add(path('M%d 24 C%d 14 %d 4 %d 0 C%d 10 %d 20 %d 30 Z' % (64 + s * 30, 64 + s * 34, 64 + s * 42, 64 + s * 48, 64 + s * 50, 64 + s * 48, 64 + s * 44),
                               fill='#e8403f'))
            d.add(face_base(d, col))
            if extra == 'halo':
                d.add(ellipse(64, 10, 30, 8, fill='none', stroke='#ffe48a', stroke_width=6))
            if extra in ('tears', 'cry'):
                for s in (-1, 1):
                    d.add(path('M%d 60 C%d 74 %d 84 %d 84 C%d 84 %d 74 %d 60 Z' % (64 + s * 30, 64 + s * 24, 64 + s * 26, 64 + s * 32,
                                                                                 64 + s * 38, 64 + s * 40, 64 + s * 34), fill='#6ab6ff'))
            if extra == 'tear':
                d.add(path('M84 62 C78 76 80 84 86 84 C92 84 94 76 88 62 Z', fill='#6ab6ff'))
            d.add(e_eyes(ek))
            d.add(e_mouth(mk))
            if extra == 'shades':
                d.add(path('M26 44 H102 V50 C102 66 90 70 82 70 C72 70 66 62 66 52 H62 C62 62 56 70 46 70 C38 70 26 66 26 50 Z', fill='#1e1e2a'))
                d.add(path('M32 50 L40 50', stroke='#ffffff', stroke_width=3, stroke_opacity=0.6, stroke_linecap='round'))
            if extra == 'kissheart':
                d.add(path(heart_path(98, 88, 12), fill='#e8403f'))
            if extra == 'zzz':
                for k, (x, y, s) in enumerate(((90, 30, 10), (104, 16, 8))):
                    d.add(path('M%d %d H%d L%d %d H%d' % (x, y, x + s, x, y + s, x + s), stroke='#6a3fe6', stroke_width=3.5, fill='none',
                               stroke_linecap='round', stroke_linejoin='round'))
            if extra == 'sweat':
                d.add(path('M98 26 C92 38 94 46 100 46 C106 46 108 38 102 26 Z', fill='#6ab6ff'))
            if extra in ('tears', 'cry', 'kissheart', 'party', 'halo') or ek in ('happy', 'closed'):
                d.add(ellipse(34, 74, 9, 5, fill='#ff6a6a', fill_opacity=0.4))
                d.add(ellipse(94, 74, 9, 5, fill='#ff6a6a', fill_opacity=0.4))
            if extra == 'dizzy':
                d.add(path(rounded_star_path(100, 22, 9, 4, 5, -90, 0.1), fill='#ffe48a', stroke='#f08a1e', stroke_width=1.5))
                d.add(path(rounded_star_path(26, 26, 7, 3, 5, -90, 0.1), fill='#ffe48a', stroke='#f08a1e', stroke_width=1.5))
            if extra == 'party':
                d.add(poly([(70, 14), (108, 2), (100, 40)], fill=C['blue']))
                d.add(path('M78 12 L102 36 M92 6 L104 20', stroke=C['yellow'], stroke_width=4))
                for x, y, c in ((20, 20, C['red']), (16, 96, C['green']), (110, 100, C['blue'])):
                    d.add(rect(x, y, 8, 5, 1, fill=c, transform='rotate(30 %d %d)' % (x, y)))
        elif i == 21:
            d.add(path(heart_path(64, 66, 46), fill='#8a1020', transform='translate(0 4)', fill_opacity=0.4))
            d.add(path(heart_path(64, 64, 46), fill=d.lin([(0, '#ff8a8a'), (1, '#c81e3a')])))
            d.add(ellipse(40, 42, 12, 7, fill='#ffffff', fill_opacity=0.6, transform='rotate(-30 40 42)'))
        elif i == 22:
            fire = 'M64 122 C30 122 18 96 26 72 C32 56 44 50 44 34 C56 42 60 54 58 64 C66 50 70 30 64 8 C90 22 108 52 106 80 C106 104 92 122 64 122 Z'
            d.add(path(fire, fill=d.lin([(0, '#ffb020'), (1, '#e8403f')])))
            d.add(path('M64 120 C46 120 40 106 44 94 C48 84 56 80 58 70 C68 78 72 90 70 98 C76 92 80 84 80 76 C90 88 92 100 88 108 C84 116 76 120 64 120 Z',
                       fill='#ffe48a'))
        elif i == 23:
            d.add(path('M24 60 H44 V114 H24 Z', fill=d.lin([(0, '#6ab6ff'), (1, '#2f4fb3')]), stroke='#1a3a8a', stroke_width=3, stroke_linejoin='round'))
            d.add(path('M44 62 C56 54 62 40 62 22 C62 12 78 12 80 26 C82 38 78 48 76 56 H102 C112 56 116 66 110 72 C116 78 112 88 106 90 C110 96 106 104 100 106 '
                       'C102 112 98 118 90 118 H56 C50 118 46 116 44 112 Z', fill=d.lin([(0, '#ffe48a'), (1, '#f0a01e')]), stroke='#c0700e', stroke_width=3, stroke_linejoin='round'))
            d.add(path('M78 72 H106 M80 90 H104', stroke='#c0700e', stroke_width=3, stroke_linecap='round'))
        elif i == 24:
            d.add(gen_ui.i_trophy(d))
        d.save(rel)


# ------------------------------------------------------------------------------------------------
# Flags (96 x 64)

def hstripes(cols, ratios=None):
    ratios = ratios or [1] * len(cols)
    tot = float(sum(ratios))
    y = 0
    out = []
    for c, r in zip(cols, ratios):
        h = 64 * r / tot
        out.append(rect(0, y, 96, h + 0.3, fill=c))
        y += h
    return out


def vstripes(cols):
    w = 96.0 / len(cols)
    return [rect(i * w, 0, w + 0.3, 64, fill=c) for i, c in enumerate(cols)]


def nordic(bg, cross, inner=None):
    out = [rect(0, 0, 96, 64, fill=bg), rect(26, 0, 14, 64, fill=cross), rect(0, 25, 96, 14, fill=cross)]
    if inner:
        out += [rect(30, 0, 6, 64, fill=inner), rect(0, 29, 96, 6, fill=inner)]
    return out


def star5(cx, cy, r, col):
    return poly(star_points(cx, cy, r, r * 0.4, 5, -90), fill=col)


def crescent(cx, cy, r, bg, col):
    return [circle(cx, cy, r, fill=col), circle(cx + r * 0.25, cy, r * 0.8, fill=bg)]


RED, WHITE, BLUE = '#d52b1e', '#ffffff', '#1f3f94'

FLAGS = {
    'DE': lambda d: hstripes(['#1a1a1a', '#dd0000', '#ffce00']),
    'FR': lambda d: vstripes(['#0055a4', WHITE, '#ef4135']),
    'IT': lambda d: vstripes(['#009246', WHITE, '#ce2b37']),
    'IE': lambda d: vstripes(['#169b62', WHITE, '#ff883e']),
    'BE': lambda d: vstripes(['#1a1a1a', '#fdda24', '#ef3340']),
    'NL': lambda d: hstripes(['#ae1c28', WHITE, '#21468b']),
    'RU': lambda d: hstripes([WHITE, '#0039a6', '#d52b1e']),
    'PL': lambda d: hstripes([WHITE, '#dc143c']),
    'ID': lambda d: hstripes(['#ce1126', WHITE]),
    'UA': lambda d: hstripes(['#0057b7', '#ffd700']),
    'AT': lambda d: hstripes(['#ed2939', WHITE, '#ed2939']),
    'HU': lambda d: hstripes(['#ce2939', WHITE, '#477050']),
    'BG': lambda d: hstripes([WHITE, '#00966e', '#d62612']),
    'LT': lambda d: hstripes(['#fdb913', '#006a44', '#c1272d']),
    'EE': lambda d: hstripes(['#0072ce', '#1a1a1a', WHITE]),
    'CO': lambda d: hstripes(['#fcd116', '#003893', '#ce1126'], [2, 1, 1]),
    'ES': lambda d: hstripes(['#aa151b', '#f1bf00', '#aa151b'], [1, 2, 1]),
    'TH': lambda d: hstripes(['#a51931', WHITE, '#2d2a4a', WHITE, '#a51931'], [1, 1, 2, 1, 1]),
    'NG': lambda d: vstripes(['#008751', WHITE, '#008751']),
    'RO': lambda d: vstripes(['#002b7f', '#fcd116', '#ce1126']),
    'MX': lambda d: vstripes(['#006847', WHITE, '#ce1126']) + [circle(48, 32, 8, fill='#8c5a2b'), circle(48, 32, 5, fill='#4a8a3a')],
    'IN': lambda d: hstripes(['#ff9933', WHITE, '#138808']) + [circle(48, 32, 8, fill='none', stroke='#000080', stroke_width=1.6), circle(48, 32, 1.8, fill='#000080')] +
                    [path('M48 32 L%s %s' % (fmt(48 + 8 * math.cos(math.radians(a))), fmt(32 + 8 * math.sin(math.radians(a)))), stroke='#000080', stroke_width=0.7) for a in range(0, 360, 30)],
    'JP': lambda d: [rect(0, 0, 96, 64, fill=WHITE), circle(48, 32, 19, fill='#bc002d')],
    'BD': lambda d: [rect(0, 0, 96, 64, fill='#006a4e'), circle(43, 32, 19, fill='#f42a41')],
    'SE': lambda d: nordic('#006aa7', '#fecc00'),
    'FI': lambda d: nordic(WHITE, '#003580'),
    'DK': lambda d: nordic('#c8102e', WHITE),
    'NO': lambda d: nordic('#ba0c2f', WHITE, '#00205b'),
    'IS': lambda d: nordic('#02529c', WHITE, '#dc1e35'),
    'CH': lambda d: [rect(0, 0, 96, 64, fill='#d52b1e'), rect(42, 14, 12, 36, fill=WHITE), rect(30, 26, 36, 12, fill=WHITE)],
    'GR': lambda d: hstripes(['#0d5eaf', WHITE] * 4 + ['#0d5eaf']) + [rect(0, 0, 36, 35.6, fill='#0d5eaf'), rect(14, 0, 7, 35.6, fill=WHITE), rect(0, 14, 36, 7, fill=WHITE)],
    'US': lambda d: hstripes(['#b22234', WHITE] * 6 + ['#b22234']) + [rect(0, 0, 40, 34.5, fill='#3c3b6e')] +
                    [star5(4 + c * 6.4 + (3.2 if r % 2 else 0), 4 + r * 5.4, 2, WHITE) for r in range(6) for c in range(6 if r % 2 == 0 else 5)],
    'GB': lambda d: [rect(0, 0, 96, 64, fill='#012169'), path('M0 0 L96 64 M96 0 L0 64', stroke=WHITE, stroke_width=12),
                     path('M0 0 L96 64 M96 0 L0 64', stroke='#c8102e', stroke_width=4), rect(38, 0, 20, 64, fill=WHITE), rect(0, 22, 96, 20, fill=WHITE),
                     rect(42, 0, 12, 64, fill='#c8102e'), rect(0, 26, 96, 12, fill='#c8102e')],
    'BR': lambda d: [rect(0, 0, 96, 64, fill='#009c3b'), poly([(48, 6), (88, 32), (48, 58), (8, 32)], fill='#ffdf00'), circle(48, 32, 15, fill='#002776'),
                     path('M34 28 Q48 26 62 36', stroke=WHITE, stroke_width=2.5, fill='none')],
    'AR': lambda d: hstripes(['#74acdf', WHITE, '#74acdf']) + [circle(48, 32, 6, fill='#f6b40e')],
    'CN': lambda d: [rect(0, 0, 96, 64, fill='#de2910'), star5(18, 17, 10, '#ffde00')] + [star5(x, y, 3.4, '#ffde00') for x, y in ((34, 6), (40, 13), (40, 22), (34, 29))],
    'VN': lambda d: [rect(0, 0, 96, 64, fill='#da251d'), star5(48, 33, 18, '#ffff00')],
    'TR': lambda d: [rect(0, 0, 96, 64, fill='#e30a17')] + crescent(38, 32, 16, '#e30a17', WHITE) + [poly(star_points(60, 32, 7, 2.8, 5, 180), fill=WHITE)],
    'PK': lambda d: [rect(0, 0, 96, 64, fill='#01411c'), rect(0, 0, 24, 64, fill=WHITE)] + crescent(58, 32, 16, '#01411c', WHITE) + [star5(66, 24, 6, WHITE)],
    'KR': lambda d: [rect(0, 0, 96, 64, fill=WHITE), path('M32 32 A16 16 0 0 1 64 32 Z', fill='#cd2e3a'), path('M32 32 A16 16 0 0 0 64 32 Z', fill='#0047a0'),
                     circle(40, 32, 8, fill='#cd2e3a'), circle(56, 32, 8, fill='#0047a0')] +
                    [rect(-6, -9 + k * 6, 12, 3.2, fill='#1a1a1a', transform='translate(%d %d) rotate(%d)' % (x, y, a)) for (x, y, a) in ((16, 14, -34), (80, 50, -34), (80, 14, 34), (16, 50, 34)) for k in range(3)],
    'CA': lambda d: [rect(0, 0, 96, 64, fill=WHITE), rect(0, 0, 24, 64, fill='#d80621'), rect(72, 0, 24, 64, fill='#d80621'),
                     poly([(48, 12), (52, 22), (58, 18), (56, 32), (64, 26), (62, 34), (68, 36), (56, 44), (50, 44), (50, 52), (46, 52), (46, 44), (40, 44), (28, 36), (34, 34), (32, 26), (40, 32), (38, 18), (44, 22)], fill='#d80621')],
    'AU': lambda d: [rect(0, 0, 96, 64, fill='#012169'), path('M0 0 L40 32 M40 0 L0 32', stroke=WHITE, stroke_width=6), path('M0 0 L40 32 M40 0 L0 32', stroke='#c8102e', stroke_width=2),
                     rect(16, 0, 8, 32, fill=WHITE), rect(0, 12, 40, 8, fill=WHITE), rect(18, 0, 4, 32, fill='#c8102e'), rect(0, 14, 40, 4, fill='#c8102e'),
                     poly(star_points(20, 48, 8, 3.6, 7, -90), fill=WHITE)] + [poly(star_points(x, y, 4, 1.8, 7, -90), fill=WHITE) for x, y in ((72, 14), (60, 30), (82, 28), (72, 52))],
    'PT': lambda d: [rect(0, 0, 96, 64, fill='#ff0000'), rect(0, 0, 38, 64, fill='#006600'), circle(38, 32, 12, fill='#ffff00'), circle(38, 32, 7, fill='#ff0000'), circle(38, 32, 4, fill=WHITE)],
    'ZA': lambda d: [rect(0, 0, 96, 32, fill='#de3831'), rect(0, 32, 96, 32, fill='#002395'), poly([(0, 0), (40, 32), (0, 64)], fill='#ffb612'),
                     path('M0 0 L40 32 L0 64 M40 32 H96', stroke=WHITE, stroke_width=16, fill='none'), path('M0 0 L40 32 L0 64 M40 32 H96', stroke='#007a4d', stroke_width=10, fill='none'),
                     poly([(0, 10), (28, 32), (0, 54)], fill='#000000')],
    'EG': lambda d: hstripes(['#ce1126', WHITE, '#1a1a1a']) + [circle(48, 32, 5, fill='#c09300')],
    'AE': lambda d: hstripes(['#00732f', WHITE, '#1a1a1a']) + [rect(0, 0, 26, 64, fill='#ff0000')],
    'PH': lambda d: hstripes(['#0038a8', '#ce1126']) + [poly([(0, 0), (46, 32), (0, 64)], fill=WHITE), circle(14, 32, 6, fill='#fcd116')] +
                    [star5(x, y, 3, '#fcd116') for x, y in ((5, 8), (5, 56), (36, 32))],
    'NZ': lambda d: [rect(0, 0, 96, 64, fill='#012169'), path('M0 0 L40 32 M40 0 L0 32', stroke=WHITE, stroke_width=6), rect(16, 0, 8, 32, fill=WHITE), rect(0, 12, 40, 8, fill=WHITE),
                     rect(18, 0, 4, 32, fill='#c8102e'), rect(0, 14, 40, 4, fill='#c8102e')] + [star5(x, y, 4.5, '#c8102e') for x, y in ((72, 14), (62, 30), (82, 28), (72, 52))],
}


def flags():
    for code, fn in sorted(FLAGS.items()):
        rel = 'flags/flag_%s.svg' % code
        d = new(96, 64, rel)
        d.add(fn(d))
        d.add(rect(0, 0, 96, 64, fill=d.lin([(0, '#ffffff', 0.28), (0.5, '#ffffff', 0.0), (1, '#000000', 0.12)])))
        d.add(rect(0.75, 0.75, 94.5, 62.5, fill='none', stroke='#000000', stroke_opacity=0.25, stroke_width=1.5))
        d.save(rel)
    rel = 'flags/flag_DEFAULT.svg'
    d = new(96, 64, rel)
    d.add(rect(0, 0, 96, 64, fill=d.lin([(0, '#4a35a8'), (1, '#241a66')])))
    d.add(circle(48, 32, 22, fill=d.lin([(0, '#6ab6ff'), (1, '#1a4fb3')])))
    d.add(path('M36 20 C42 22 44 28 40 32 C36 36 40 42 44 44 C40 48 34 44 30 38 C28 30 30 24 36 20 Z M56 14 C62 18 68 24 66 30 C62 34 56 30 54 36 C52 42 58 46 62 48 C58 52 52 52 48 50 C52 44 46 38 50 32 C52 26 50 20 56 14 Z',
               fill='#6ee08a'))
    d.add(circle(48, 32, 22, fill='none', stroke='#ffffff', stroke_opacity=0.6, stroke_width=2))
    d.add(rect(0.75, 0.75, 94.5, 62.5, fill='none', stroke='#000000', stroke_opacity=0.25, stroke_width=1.5))
    d.save(rel)


def main():
    dice()
    pawns()
    avatars()
    bots()
    frames()
    for k in CHESTS:
        chest(k, False)
        chest(k, True)
    tables()
    store()
    emojis()
    flags()


if __name__ == '__main__':
    main()
