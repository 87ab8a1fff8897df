"""UI kit: backgrounds, buttons, panels, popups, bars, toggles and icons (assets/art/ui/)."""
import math
import random

from svg import (new, rect, circle, ellipse, path, poly, g, rrect_path, ring_path, star_points,
                 rounded_star_path, lighten, darken, mix, fmt)
from palette import COLORS as C
import pieces


def glossy_rrect(d, x, y, w, h, r, top, mid, dark, depth=8, shadow=True, rim=True):
    """The common raised look: soft drop shadow, darker bottom lip, gradient body, top gloss."""
    out = []
    if shadow:
        out.append(path(rrect_path(x, y + depth + 4, w, h - depth, r), fill=C['shadow'], fill_opacity=0.35))
    out.append(path(rrect_path(x, y + depth, w, h - depth, r), fill=dark))
    out.append(path(rrect_path(x, y, w, h - depth, r), fill=d.lin([(0, top), (0.5, mid), (1, mix(mid, dark, 0.35))])))
    gh = (h - depth) * 0.42
    out.append(path(rrect_path(x + r * 0.35, y + 5, w - r * 0.7, gh, min(r * 0.7, gh / 2)),
                    fill=d.lin([(0, '#ffffff', 0.55), (1, '#ffffff', 0.06)])))
    if rim:
        out.append(path(rrect_path(x + 1.5, y + 1.5, w - 3, h - depth - 3, r - 1.5), fill='none',
                        stroke=lighten(top, 0.4), stroke_opacity=0.6, stroke_width=3))
    return out


def button(name, top, mid, dark):
    d = new(360, 128, 'ui/' + name)
    d.add(glossy_rrect(d, 4, 4, 352, 116, 40, top, mid, dark, depth=10))
    d.save('ui/%s.svg' % name)


def button_round():
    d = new(144, 144, 'ui/button_round')
    d.add(circle(72, 80, 64, fill=C['shadow'], fill_opacity=0.35))
    d.add(circle(72, 76, 64, fill='#3a1c9a'))
    d.add(circle(72, 70, 64, fill=d.lin([(0, '#ffe48a'), (1, '#d98a1c')])))
    d.add(circle(72, 70, 56, fill=d.lin([(0, '#9b74ff'), (0.55, '#6a3fe6'), (1, '#4a23b8')])))
    d.add(ellipse(72, 44, 40, 22, fill=d.lin([(0, '#ffffff', 0.5), (1, '#ffffff', 0.04)])))
    d.save('ui/button_round.svg')


def panel():
    d = new(600, 400, 'ui/panel')
    d.add(path(rrect_path(6, 14, 588, 380, 36), fill=C['shadow'], fill_opacity=0.4))
    d.add(path(rrect_path(6, 6, 588, 380, 36), fill=d.lin([(0, C['panelLight']), (1, C['panel'])]), fill_opacity=0.96))
    d.add(path(rrect_path(7.5, 7.5, 585, 377, 34.5), fill='none', stroke=C['panelRim'], stroke_width=3, stroke_opacity=0.9))
    d.add(path(rrect_path(16, 16, 568, 360, 28), fill='none', stroke='#ffffff', stroke_opacity=0.08, stroke_width=2))
    d.add(path('M40 12 H560', stroke='#ffffff', stroke_opacity=0.25, stroke_width=3, stroke_linecap='round'))
    d.save('ui/panel.svg')


def popup_frame():
    W, H = 960, 1200
    d = new(W, H, 'ui/popup_frame')
    d.add(path(rrect_path(10, 26, W - 20, H - 30, 60), fill=C['shadow'], fill_opacity=0.45))
    d.add(path(rrect_path(10, 10, W - 20, H - 24, 60), fill=d.lin([(0, '#ffe9a0'), (0.5, '#f7b733'), (1, '#c77a14')])))
    d.add(path(rrect_path(13, 13, W - 26, H - 30, 57), fill='none', stroke='#fff6d0', stroke_width=3, stroke_opacity=0.8))
    d.add(path(rrect_path(26, 26, W - 52, H - 56, 46), fill=d.lin([(0, '#5b33d6'), (1, '#3a1f9e')])))
    d.add(path(rrect_path(34, 34, W - 68, H - 72, 40), fill=d.lin([(0, '#ffffff'), (0.15, C['popupBody']), (1, C['popupInner'])])))
    d.add(path(rrect_path(34, 34, W - 68, H - 72, 40), fill='none', stroke='#ffffff', stroke_opacity=0.9, stroke_width=2))
    # gold studs at the corners (inside the 9-slice corner inset)
    for x, y in ((18, 18), (W - 18, 18), (18, H - 32), (W - 18, H - 32)):
        d.add(circle(x + (12 if x < W / 2 else -12), y + (12 if y < H / 2 else -12), 7, fill='#fff3c4', stroke='#b8740c', stroke_width=2))
    d.save('ui/popup_frame.svg')


def popup_header():
    W, H = 800, 160
    d = new(W, H, 'ui/popup_header')
    # ribbon tails behind the band
    for s in (1, -1):
        x0 = 0 if s == 1 else W
        tail = [(x0, 52), (x0 + s * 110, 52), (x0 + s * 110, 142), (x0, 142), (x0 + s * 34, 97)]
        d.add(poly([(x, y + 6) for x, y in tail], fill=C['shadow'], fill_opacity=0.3))
        d.add(poly(tail, fill=d.lin([(0, '#7a4cf0'), (1, '#3a1f9e')])))
        d.add(poly([(x0 + s * 80, 122), (x0 + s * 110, 142), (x0 + s * 110, 122)], fill='#24115e'))
    d.add(path(rrect_path(80, 20, W - 160, 110, 26), fill=C['shadow'], fill_opacity=0.3, transform='translate(0 8)'))
    d.add(path(rrect_path(80, 14, W - 160, 110, 26), fill=d.lin([(0, '#ffe48a'), (1, '#d98a1c')])))
    d.add(path(rrect_path(86, 20, W - 172, 98, 21), fill=d.lin([(0, C['headerTop']), (0.6, C['headerBottom']), (1, '#4a23b8')])))
    d.add(path(rrect_path(100, 24, W - 200, 40, 18), fill=d.lin([(0, '#ffffff', 0.45), (1, '#ffffff', 0.04)])))
    d.save('ui/popup_header.svg')


def toast():
    W, H = 760, 128
    d = new(W, H, 'ui/toast')
    d.add(path(rrect_path(8, 18, W - 16, H - 26, 52), fill=C['shadow'], fill_opacity=0.35))
    d.add(path(rrect_path(8, 8, W - 16, H - 26, 52), fill=d.lin([(0, '#3a2a8c'), (1, C['bgDeep'])]), fill_opacity=0.94))
    d.add(path(rrect_path(9.5, 9.5, W - 19, H - 29, 50.5), fill='none', stroke=C['accent'], stroke_width=3))
    d.add(path(rrect_path(40, 14, W - 80, 30, 15), fill=d.lin([(0, '#ffffff', 0.2), (1, '#ffffff', 0.0)])))
    d.save('ui/toast.svg')


def bar(name, W, H, fill_top, fill_bot, inner=False, stripes=False):
    d = new(W, H, 'ui/' + name)
    r = H / 2.0
    if inner:
        d.add(path(rrect_path(0, 0, W, H, r), fill=C['bgDeep'], fill_opacity=0.85))
        d.add(path(rrect_path(1, 1, W - 2, H - 2, r - 1), fill='none', stroke='#ffffff', stroke_opacity=0.22, stroke_width=2))
        d.add(path(rrect_path(3, 2, W - 6, H * 0.5, r * 0.6), fill='#000000', fill_opacity=0.25))
        d.add(path('M%s %s H%s' % (fmt(r), fmt(H - 1.5), fmt(W - r)), stroke='#ffffff', stroke_opacity=0.18, stroke_width=2))
    else:
        pad = max(3, H * 0.09)
        d.add(path(rrect_path(pad, pad, W - 2 * pad, H - 2 * pad, r - pad), fill=d.lin([(0, fill_top), (1, fill_bot)])))
        if stripes:
            k = H * 0.9
            x = -k
            while x < W:
                d.add(poly([(max(x, r), pad), (max(x + k * 0.5, r), pad), (x + k * 0.5 - (H - 2 * pad) * 0.6, H - pad),
                            (x - (H - 2 * pad) * 0.6, H - pad)], fill='#ffffff', fill_opacity=0.0))
                x += k
        d.add(path(rrect_path(pad + r * 0.4, pad + 1.5, W - 2 * pad - r * 0.8, (H - 2 * pad) * 0.42, (H - 2 * pad) * 0.21),
                   fill='#ffffff', fill_opacity=0.45))
    d.save('ui/%s.svg' % name)


def knob():
    d = new(80, 80, 'ui/slider_knob')
    d.add(circle(40, 44, 32, fill=C['shadow'], fill_opacity=0.35))
    d.add(circle(40, 40, 32, fill=d.lin([(0, '#ffffff'), (1, '#d6cff0')])))
    d.add(circle(40, 40, 30.5, fill='none', stroke='#ffffff', stroke_width=3))
    d.add(circle(40, 40, 14, fill=d.lin([(0, C['accentLight']), (1, C['accentDark'])])))
    d.add(ellipse(34, 30, 12, 6, fill='#ffffff', fill_opacity=0.6))
    d.save('ui/slider_knob.svg')


def toggle(on):
    W, H = 168, 88
    name = 'toggle_on' if on else 'toggle_off'
    d = new(W, H, 'ui/' + name)
    top, bot = (C['primaryTop'], C['primaryDark']) if on else ('#8c86a8', '#4a4568')
    d.add(path(rrect_path(4, 10, W - 8, H - 14, 37), fill=C['shadow'], fill_opacity=0.35))
    d.add(path(rrect_path(4, 6, W - 8, H - 14, 37), fill=d.lin([(0, darken(bot, 0.2)), (1, top)])))
    d.add(path(rrect_path(4, 6, W - 8, H - 14, 37), fill='none', stroke='#000000', stroke_opacity=0.2, stroke_width=2))
    kx = W - 42 if on else 42
    d.add(circle(kx, 44, 31, fill=C['shadow'], fill_opacity=0.3))
    d.add(circle(kx, 40, 31, fill=d.lin([(0, '#ffffff'), (1, '#dcd6f0')])))
    d.add(ellipse(kx - 6, 30, 16, 8, fill='#ffffff', fill_opacity=0.8))
    # a small mark beside the knob: check when on, dot ring when off
    if on:
        d.add(path('M36 40 L46 50 L62 32', stroke='#ffffff', stroke_width=7, fill='none', stroke_linecap='round', stroke_linejoin='round'))
    else:
        d.add(circle(124, 40, 12, fill='none', stroke='#ffffff', stroke_opacity=0.7, stroke_width=5))
    d.save('ui/%s.svg' % name)


def input_field():
    W, H = 720, 112
    d = new(W, H, 'ui/input_field')
    d.add(path(rrect_path(4, 4, W - 8, H - 8, 28), fill='#ffffff'))
    d.add(path(rrect_path(4, 4, W - 8, H - 8, 28), fill='none', stroke='#c4b8ec', stroke_width=4))
    d.add(path('M30 12 H%d' % (W - 30), stroke='#2e2158', stroke_opacity=0.12, stroke_width=6, stroke_linecap='round'))
    d.add(path(rrect_path(8, 8, W - 16, 22, 11), fill='#2e2158', fill_opacity=0.06))
    d.save('ui/input_field.svg')


# ---------------------------------------------------------------------------------------------
# Backgrounds

def _pattern(d, W, H, seed, op):
    rnd = random.Random(seed)
    out = []
    cols = [C['red'], C['blue'], C['yellow'], C['green']]
    for i in range(26):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        s = rnd.uniform(40, 110)
        k = rnd.randrange(3)
        a = rnd.uniform(-30, 30)
        if k == 0:
            out.append(path(rrect_path(-s / 2, -s / 2, s, s, s * 0.22), fill='#ffffff', fill_opacity=op,
                            transform='translate(%s %s) rotate(%s)' % (fmt(x), fmt(y), fmt(a))))
        elif k == 1:
            out.append(circle(x, y, s * 0.35, fill=rnd.choice(cols), fill_opacity=op * 1.6))
        else:
            out.append(path(rounded_star_path(0, 0, s * 0.45, s * 0.2, 5, -90, 0.2), fill='#ffffff', fill_opacity=op,
                            transform='translate(%s %s) rotate(%s)' % (fmt(x), fmt(y), fmt(a))))
    return out


def background():
    W, H = 1080, 1920
    d = new(W, H, 'ui/background')
    d.add(rect(0, 0, W, H, fill=d.lin([(0, C['bgMid']), (0.55, '#1b1352'), (1, C['bgDeep'])])))
    d.add(rect(0, 0, W, H, fill=d.rad([(0, C['bgGlow'], 0.45), (1, C['bgGlow'], 0)], 0.5, 0.3, 0.6)))
    # soft diagonal light bands
    for i, x in enumerate((-200, 260, 760)):
        d.add(poly([(x, 0), (x + 180, 0), (x + 180 - 700, H), (x - 700, H)], fill='#ffffff', fill_opacity=0.025 + 0.01 * i))
    d.add(_pattern(d, W, H, 7, 0.035))
    d.add(rect(0, H - 500, W, 500, fill=d.lin([(0, C['bgDeep'], 0), (1, C['bgDeep'], 0.7)])))
    d.save('ui/background.svg')


def splash_bg():
    W, H = 1080, 1920
    d = new(W, H, 'ui/splash_bg')
    d.add(rect(0, 0, W, H, fill=d.lin([(0, '#2c1f7a'), (1, C['bgDeep'])])))
    cx, cy = W / 2, H * 0.42
    for i in range(16):
        a0 = math.radians(i * 22.5)
        a1 = math.radians(i * 22.5 + 10)
        R = 1600
        d.add(poly([(cx, cy), (cx + R * math.cos(a0), cy + R * math.sin(a0)), (cx + R * math.cos(a1), cy + R * math.sin(a1))],
                   fill='#ffffff', fill_opacity=0.045))
    d.add(rect(0, 0, W, H, fill=d.rad([(0, '#8e6bff', 0.7), (0.35, '#5a3bd6', 0.35), (1, '#1a1150', 0)], 0.5, 0.42, 0.55)))
    d.add(_pattern(d, W, H, 11, 0.03))
    d.add(rect(0, H - 600, W, 600, fill=d.lin([(0, C['bgDeep'], 0), (1, C['bgDeep'], 0.85)])))
    d.save('ui/splash_bg.svg')


def logo():
    d = new(512, 512, 'ui/logo')
    cx, cy = 256, 256
    for i in range(12):
        a0 = math.radians(i * 30 - 90)
        a1 = math.radians(i * 30 - 78)
        d.add(poly([(cx, cy), (cx + 250 * math.cos(a0), cy + 250 * math.sin(a0)), (cx + 250 * math.cos(a1), cy + 250 * math.sin(a1))],
                   fill='#ffe48a', fill_opacity=0.22))
    d.add(circle(cx, cy + 10, 196, fill=C['shadow'], fill_opacity=0.4))
    d.add(circle(cx, cy, 196, fill=d.lin([(0, '#fff0a8'), (0.5, '#f7b733'), (1, '#b8700f')])))
    d.add(circle(cx, cy, 184, fill=d.lin([(0, '#c7801a'), (1, '#ffe48a')])))
    d.add(circle(cx, cy, 176, fill=d.rad([(0, '#8a62ff'), (0.7, '#4a23b8'), (1, '#2c1578')], 0.5, 0.4, 0.6)))
    # the board cross, faint, inside the badge
    for (x, y, w, h) in ((cx - 40, cy - 160, 80, 320), (cx - 160, cy - 40, 320, 80)):
        d.add(rect(x, y, w, h, 20, fill='#ffffff', fill_opacity=0.08))
    # die, tilted, behind the pawns
    d.add(g(pieces.dice_face(d, 'classic', 6, -100, -100, 200), transform='translate(%d %d) rotate(-14)' % (cx, cy - 70)))
    for colour, x, y, h in (('green', 130, 404, 190), ('yellow', 382, 404, 190), ('red', 202, 444, 220), ('blue', 310, 444, 220)):
        d.add(pieces.pawn_at(d, 'classic', colour, x, y, h))
    for sx, sy, r in ((110, 130, 14), (404, 120, 10), (430, 210, 7)):
        d.add(path(rounded_star_path(sx, sy, r, r * 0.35, 4, -90, 0.05), fill='#ffffff', fill_opacity=0.9))
    d.save('ui/logo.svg')


# ---------------------------------------------------------------------------------------------
# Icons (128 x 128). Glyph icons are white with a soft shadow, meant to sit on buttons; object
# icons (coin, gem, star, trophy, crown, lock, close) carry their own colours.

def glyph_icon(name, fn):
    d = new(128, 128, 'ui/' + name)
    d.add(g(fn(d, '#1a0f4a'), transform='translate(0 5)', opacity=0.35))
    d.add(fn(d, '#ffffff'))
    d.save('ui/%s.svg' % name)


def gear_path(cx, cy, ro, ri, teeth, hole):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 90)
        r = ro if i % 4 in (1, 2) else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = 'M' + ' L'.join('%s %s' % (fmt(x), fmt(y)) for x, y in pts) + ' Z'
    d += ' M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z' % (fmt(cx - hole), fmt(cy), fmt(hole), fmt(hole), fmt(cx + hole), fmt(cy),
                                                          fmt(hole), fmt(hole), fmt(cx - hole), fmt(cy))
    return d


def g_settings(d, c):
    return [path(gear_path(64, 64, 50, 38, 8, 17), fill=c, fill_rule='evenodd', stroke=c, stroke_width=4, stroke_linejoin='round')]


def g_play(d, c):
    return [path('M44 26 C44 20 50 17 55 20 L98 56 C103 60 103 68 98 72 L55 108 C50 111 44 108 44 102 Z', fill=c)]


def g_back(d, c):
    return [path('M70 24 L30 64 L70 104', stroke=c, stroke_width=18, fill='none', stroke_linecap='round', stroke_linejoin='round'),
            path('M36 64 H100', stroke=c, stroke_width=18, stroke_linecap='round')]


def g_offline(d, c):
    return [path(rrect_path(36, 12, 56, 104, 12), fill='none', stroke=c, stroke_width=9),
            path('M56 24 H72', stroke=c, stroke_width=6, stroke_linecap='round'),
            circle(64, 52, 10, fill=c), path('M50 90 C52 72 76 72 78 90 Z', fill=c), circle(64, 70, 7, fill=c)]


def g_online(d, c):
    return [circle(64, 64, 46, fill='none', stroke=c, stroke_width=9),
            ellipse(64, 64, 20, 46, fill='none', stroke=c, stroke_width=7),
            path('M20 50 H108 M20 78 H108', stroke=c, stroke_width=7), path('M64 18 V110', stroke=c, stroke_width=7)]


def _person(cx, cy, s, c):
    return [circle(cx, cy - 22 * s, 17 * s, fill=c),
            path('M%s %s C%s %s %s %s %s %s Z' % (fmt(cx - 32 * s), fmt(cy + 34 * s), fmt(cx - 32 * s), fmt(cy - 6 * s),
                                                 fmt(cx + 32 * s), fmt(cy - 6 * s), fmt(cx + 32 * s), fmt(cy + 34 * s)), fill=c)]


def g_friends(d, c):
    return (_person(84, 58, 0.8, c)[0:1] + [path('M62 96 C62 72 106 72 106 96 Z', fill=c)] +
            [circle(48, 44, 16, fill=c, stroke='#ffffff' if c != '#ffffff' else c, stroke_width=0),
             path('M14 104 C14 70 82 70 82 104 Z', fill=c)])


def g_computer(d, c):
    return [path(rrect_path(22, 34, 84, 68, 18), fill=c), circle(48, 66, 10, fill='#5a3bd6' if c == '#ffffff' else c),
            circle(80, 66, 10, fill='#5a3bd6' if c == '#ffffff' else c), path('M64 34 V18', stroke=c, stroke_width=7),
            circle(64, 16, 8, fill=c), rect(10, 56, 10, 26, 5, fill=c), rect(108, 56, 10, 26, 5, fill=c),
            path('M50 86 H78', stroke='#5a3bd6' if c == '#ffffff' else c, stroke_width=6, stroke_linecap='round')]


def g_info(d, c):
    return [path(ring_path(64, 64, 52, 42), fill=c), circle(64, 40, 8, fill=c), path('M64 58 V92', stroke=c, stroke_width=14, stroke_linecap='round')]


def g_menu(d, c):
    return [path('M28 %d H100' % y, stroke=c, stroke_width=14, stroke_linecap='round') for y in (36, 64, 92)]


def g_chat(d, c):
    inner = '#5a3bd6' if c == '#ffffff' else c
    return [path('M30 20 H98 C108 20 114 26 114 36 V78 C114 88 108 94 98 94 H58 L34 112 L38 94 H30 C20 94 14 88 14 78 V36 C14 26 20 20 30 20 Z', fill=c)] + \
           [circle(x, 57, 8, fill=inner) for x in (42, 64, 86)]


def g_timer(d, c):
    return [path(ring_path(64, 70, 46, 36), fill=c), rect(54, 8, 20, 12, 4, fill=c), path('M64 18 V26', stroke=c, stroke_width=8),
            path('M64 70 L64 44 M64 70 L82 80', stroke=c, stroke_width=9, stroke_linecap='round'),
            path('M100 28 L108 36', stroke=c, stroke_width=9, stroke_linecap='round')]


def g_home(d, c):
    return [path('M64 18 L114 60 C117 63 115 68 111 68 H102 V104 C102 108 99 110 96 110 H76 V82 H52 V110 H32 '
                 'C29 110 26 108 26 104 V68 H17 C13 68 11 63 14 60 Z', fill=c)]


def g_shop(d, c):
    inner = '#5a3bd6' if c == '#ffffff' else c
    return [path('M44 46 V38 C44 26 52 18 64 18 C76 18 84 26 84 38 V46', stroke=c, stroke_width=9, fill='none',
                 stroke_linecap='round'),
            path('M24 44 H104 L98 104 C97 110 93 114 87 114 H41 C35 114 31 110 30 104 Z', fill=c),
            circle(48, 62, 6, fill=inner), circle(80, 62, 6, fill=inner)]


def g_dice(d, c):
    inner = '#5a3bd6' if c == '#ffffff' else c
    return [path(rrect_path(20, 20, 88, 88, 22), fill=c)] + [circle(x, y, 9, fill=inner) for x, y in
                                                              ((44, 44), (84, 44), (64, 64), (44, 84), (84, 84))]


def _speaker(c):
    return path('M18 50 H38 L64 26 C67 24 70 25 70 29 V99 C70 103 67 104 64 102 L38 78 H18 C15 78 14 76 14 74 V54 '
                'C14 52 15 50 18 50 Z', fill=c)


def g_sound_on(d, c):
    return [_speaker(c), path('M84 46 C92 54 92 74 84 82', stroke=c, stroke_width=9, fill='none', stroke_linecap='round'),
            path('M96 32 C112 48 112 80 96 96', stroke=c, stroke_width=9, fill='none', stroke_linecap='round')]


def g_sound_off(d, c):
    return [_speaker(c), path('M84 48 L112 80 M112 48 L84 80', stroke=c, stroke_width=10, stroke_linecap='round')]


def icon_close():
    d = new(128, 128, 'ui/icon_close')
    d.add(circle(64, 70, 54, fill=C['shadow'], fill_opacity=0.35))
    d.add(circle(64, 64, 54, fill='#ffffff'))
    d.add(circle(64, 64, 48, fill=d.lin([(0, C['dangerTop']), (1, C['dangerDark'])])))
    d.add(ellipse(64, 40, 34, 16, fill='#ffffff', fill_opacity=0.35))
    d.add(path('M44 44 L84 84 M84 44 L44 84', stroke='#6a1020', stroke_opacity=0.35, stroke_width=14, stroke_linecap='round', transform='translate(0 3)'))
    d.add(path('M44 44 L84 84 M84 44 L44 84', stroke='#ffffff', stroke_width=14, stroke_linecap='round'))
    d.save('ui/icon_close.svg')


def coin_shapes(d, cx, cy, r):
    out = [ellipse(cx, cy + r * 0.12, r, r, fill='#a8620c'),
           circle(cx, cy, r, fill=d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#e08a1e')])),
           circle(cx, cy, r * 0.78, fill=d.lin([(0, '#e49a24'), (1, '#ffe27a')])),
           circle(cx, cy, r * 0.7, fill=d.lin([(0, '#ffe07a'), (1, '#f2a92c')])),
           path(rounded_star_path(cx, cy + r * 0.04, r * 0.45, r * 0.2, 5, -90, 0.15), fill='#c97a12'),
           path(rounded_star_path(cx, cy, r * 0.45, r * 0.2, 5, -90, 0.15), fill='#fff3b8'),
           ellipse(cx - r * 0.35, cy - r * 0.5, r * 0.3, r * 0.14, fill='#ffffff', fill_opacity=0.7, transform='rotate(-30 %s %s)' % (fmt(cx - r * 0.35), fmt(cy - r * 0.5)))]
    return out


def gem_shapes(d, cx, cy, s, hue=('#7ff3ff', '#22c6ee', '#0e7fb8', '#065a8a')):
    l, c, m, dk = hue
    top = cy - 0.42 * s
    mid = cy - 0.14 * s
    bot = cy + 0.5 * s
    xl, xr = cx - 0.5 * s, cx + 0.5 * s
    out = [poly([(xl, mid), (cx - 0.28 * s, top), (cx + 0.28 * s, top), (xr, mid), (cx, bot)], fill=dk),
           poly([(cx - 0.28 * s, top), (cx + 0.28 * s, top), (cx + 0.16 * s, mid), (cx - 0.16 * s, mid)], fill=l),
           poly([(xl, mid), (cx - 0.28 * s, top), (cx - 0.16 * s, mid)], fill=c),
           poly([(xr, mid), (cx + 0.28 * s, top), (cx + 0.16 * s, mid)], fill=m),
           poly([(xl, mid), (cx - 0.16 * s, mid), (cx, bot)], fill=m),
           poly([(cx - 0.16 * s, mid), (cx + 0.16 * s, mid), (cx, bot)], fill=c),
           poly([(cx + 0.16 * s, mid), (xr, mid), (cx, bot)], fill=dk),
           poly([(cx - 0.2 * s, top + 0.04 * s), (cx - 0.04 * s, top + 0.04 * s), (cx - 0.12 * s, mid - 0.02 * s)], fill='#ffffff', fill_opacity=0.8)]
    return out


def object_icon(name, fn):
    d = new(128, 128, 'ui/' + name)
    d.add(fn(d))
    d.save('ui/%s.svg' % name)


def i_coin(d):
    return [ellipse(64, 116, 40, 7, fill='#000000', fill_opacity=0.2)] + coin_shapes(d, 64, 60, 50)


def i_gem(d):
    return [ellipse(64, 116, 40, 7, fill='#000000', fill_opacity=0.2)] + gem_shapes(d, 64, 62, 104) + \
           [path(rounded_star_path(100, 24, 10, 3, 4, -90, 0.05), fill='#ffffff')]


def i_star(d):
    return [path(rounded_star_path(64, 70, 58, 26, 5, -90, 0.16), fill='#b8700f'),
            path(rounded_star_path(64, 64, 58, 26, 5, -90, 0.16), fill=d.lin([(0, '#fff2a0'), (0.6, '#ffc83d'), (1, '#e8901e')])),
            path(rounded_star_path(64, 64, 34, 15, 5, -90, 0.16), fill='#ffffff', fill_opacity=0.3)]


def i_trophy(d):
    gold = d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#c97a12')], 0, 0, 1, 0)
    return [path('M36 22 C18 22 14 34 16 44 C18 56 30 62 42 62', stroke='#d9901e', stroke_width=9, fill='none', stroke_linecap='round'),
            path('M92 22 C110 22 114 34 112 44 C110 56 98 62 86 62', stroke='#d9901e', stroke_width=9, fill='none', stroke_linecap='round'),
            path('M30 14 H98 V44 C98 66 84 80 64 80 C44 80 30 66 30 44 Z', fill=gold),
            rect(56, 78, 16, 18, fill='#d9901e'),
            path(rrect_path(38, 94, 52, 12, 4), fill=gold), path(rrect_path(30, 104, 68, 16, 6), fill='#6a3fe6'),
            path(rrect_path(30, 104, 68, 6, 3), fill='#9b74ff'),
            path(rounded_star_path(64, 42, 16, 7, 5, -90, 0.1), fill='#fff6d0'),
            path('M40 22 V44 C40 56 46 64 52 68', stroke='#ffffff', stroke_opacity=0.5, stroke_width=5, fill='none', stroke_linecap='round')]


def i_crown(d):
    gold = d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#c97a12')])
    pts = [(14, 96), (10, 34), (40, 62), (64, 20), (88, 62), (118, 34), (114, 96)]
    return [poly([(x, y + 6) for x, y in pts], fill='#8a530a', fill_opacity=0.5),
            poly(pts, fill=gold, stroke='#b8700f', stroke_width=3, stroke_linejoin='round'),
            path(rrect_path(12, 92, 104, 18, 6), fill=d.lin([(0, '#ffd25c'), (1, '#c97a12')])),
            circle(10, 32, 8, fill='#fff6d0'), circle(64, 18, 9, fill='#fff6d0'), circle(118, 32, 8, fill='#fff6d0'),
            circle(64, 72, 10, fill=C['red']), circle(36, 82, 6, fill=C['blue']), circle(92, 82, 6, fill=C['green']),
            ellipse(61, 69, 4, 3, fill='#ffffff', fill_opacity=0.7)]


def i_lock(d):
    return [path('M38 58 V42 C38 26 50 16 64 16 C78 16 90 26 90 42 V58', stroke='#9aa1b3', stroke_width=12, fill='none'),
            path('M38 58 V42 C38 26 50 16 64 16 C78 16 90 26 90 42 V58', stroke='#e9ecf4', stroke_width=5, fill='none', transform='translate(-2 -1)'),
            path(rrect_path(24, 56, 80, 62, 14), fill='#a8620c'),
            path(rrect_path(24, 52, 80, 62, 14), fill=d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#e08a1e')])),
            path(rrect_path(32, 58, 64, 16, 8), fill='#ffffff', fill_opacity=0.35),
            circle(64, 80, 9, fill='#6a3a0a'), path('M64 84 V98', stroke='#6a3a0a', stroke_width=8, stroke_linecap='round')]


def main():
    button('button_primary', C['primaryTop'], C['primary'], C['primaryDark'])
    button('button_secondary', C['secondaryTop'], C['secondary'], C['secondaryDark'])
    button('button_danger', C['dangerTop'], C['danger'], C['dangerDark'])
    button_round()
    panel()
    popup_frame()
    popup_header()
    toast()
    bar('loading_bar_bg', 820, 64, None, None, inner=True)
    bar('loading_bar_fill', 820, 64, '#ffe48a', '#f29a1e')
    bar('slider_track', 640, 36, None, None, inner=True)
    bar('slider_fill', 640, 36, C['primaryTop'], C['primaryDark'])
    knob()
    toggle(True)
    toggle(False)
    input_field()
    background()
    splash_bg()
    logo()
    for n, f in (('icon_settings', g_settings), ('icon_play', g_play), ('icon_back', g_back), ('icon_offline', g_offline),
                 ('icon_online', g_online), ('icon_friends', g_friends), ('icon_computer', g_computer), ('icon_info', g_info),
                 ('icon_menu', g_menu), ('icon_chat', g_chat), ('icon_timer', g_timer), ('icon_home', g_home),
                 ('icon_shop', g_shop), ('icon_dice', g_dice), ('icon_sound_on', g_sound_on), ('icon_sound_off', g_sound_off)):
        glyph_icon(n, f)
    icon_close()
    for n, f in (('icon_coin', i_coin), ('icon_gem', i_gem), ('icon_star', i_star), ('icon_trophy', i_trophy),
                 ('icon_crown', i_crown), ('icon_lock', i_lock)):
        object_icon(n, f)


if __name__ == '__main__':
    main()
