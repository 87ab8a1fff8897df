"""The art of the rewards that bring players back (assets/art/rewards/): the fortune wheel (its
sectors drawn from assets/data/wheel.json), its rim, pointer and hub, the daily calendar's coin
piles, the top-row icons and the counter badge."""
import json
import math
import os

from svg import new, rect, circle, ellipse, path, poly, g, rrect_path, ring_path, rounded_star_path, lighten, darken, mix, fmt, ROOT
from palette import COLORS as C
import gen_ui

SECTOR_COLOURS = [C['red'], C['blue'], C['yellow'], C['green']]


def wedge(cx, cy, r, a0, a1):
    """A pie slice between two angles in degrees, measured clockwise from twelve o'clock."""
    def pt(a):
        t = math.radians(a - 90)
        return cx + r * math.cos(t), cy + r * math.sin(t)
    x0, y0 = pt(a0)
    x1, y1 = pt(a1)
    large = 1 if (a1 - a0) % 360 > 180 else 0
    return 'M%s %s L%s %s A%s %s 0 %d 1 %s %s Z' % (fmt(cx), fmt(cy), fmt(x0), fmt(y0), fmt(r), fmt(r), large, fmt(x1), fmt(y1))


def wheel():
    with open(os.path.join(ROOT, 'assets', 'data', 'wheel.json')) as f:
        count = len(json.load(f)['Sectors'])
    step = 360.0 / count
    W = 720
    c = W / 2.0
    R = 350
    d = new(W, W, 'rewards/wheel')
    d.add(circle(c, c, R + 4, fill='#2a1670'))
    for i in range(count):
        # Sector i is centred i steps counter-clockwise from the top (the game turns the wheel
        # clockwise by i steps to bring it under the pointer).
        centre = -i * step
        col = SECTOR_COLOURS[i % len(SECTOR_COLOURS)]
        if count % len(SECTOR_COLOURS) and i == count - 1:
            col = C['panelRim']
        a0, a1 = centre - step / 2, centre + step / 2
        d.add(path(wedge(c, c, R, a0, a1), fill=d.rad([(0, lighten(col, 0.35)), (0.7, col), (1, darken(col, 0.25))], user=True, cx=c, cy=c, r=R)))
        d.add(path(wedge(c, c, R * 0.96, a0 + step * 0.04, a1 - step * 0.04), fill='#ffffff', fill_opacity=0.08))
    for i in range(count):
        a = math.radians(-i * step - step / 2 - 90)
        d.add(path('M%s %s L%s %s' % (fmt(c), fmt(c), fmt(c + R * math.cos(a)), fmt(c + R * math.sin(a))),
                   stroke='#fff2c8', stroke_width=5, stroke_opacity=0.9))
    d.add(circle(c, c, R * 0.34, fill='#000000', fill_opacity=0.12))
    d.add(path(ring_path(c, c, R + 2, R - 8), fill='#fff2c8', fill_opacity=0.55))
    d.save('rewards/wheel.svg')


def wheel_rim():
    W = 800
    c = W / 2.0
    d = new(W, W, 'rewards/wheel_rim')
    d.add(path(ring_path(c, c + 10, 396, 354), fill=C['shadow'], fill_opacity=0.4))
    d.add(path(ring_path(c, c, 392, 352), fill=d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#c77a14')])))
    d.add(path(ring_path(c, c, 362, 350), fill='#8a4f0a', fill_opacity=0.6))
    d.add(path(ring_path(c, c, 392, 386), fill='#fff6d0', fill_opacity=0.7))
    for i in range(24):
        a = math.radians(i * 15 - 90)
        x, y = c + 372 * math.cos(a), c + 372 * math.sin(a)
        lit = i % 2 == 0
        d.add(circle(x, y + 2, 11, fill='#6a3a0a', fill_opacity=0.5))
        d.add(circle(x, y, 10, fill=d.rad([(0, '#ffffff'), (0.5, '#fff6b0' if lit else '#ffd9a0'), (1, '#ffb020' if lit else '#e07a1e')])))
    d.save('rewards/wheel_rim.svg')


def wheel_pointer():
    d = new(120, 160, 'rewards/wheel_pointer')
    body = 'M60 150 L22 62 C14 40 28 12 60 12 C92 12 106 40 98 62 Z'
    d.add(path(body, fill=C['shadow'], fill_opacity=0.4, transform='translate(0 6)'))
    d.add(path(body, fill=d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#c77a14')], 0, 0, 1, 0)))
    d.add(path('M60 136 L32 64 C26 46 36 24 60 24 C84 24 94 46 88 64 Z', fill=d.lin([(0, C['redLight']), (1, C['redDark'])])))
    d.add(circle(60, 56, 16, fill='#fff6d0'))
    d.add(ellipse(48, 40, 12, 6, fill='#ffffff', fill_opacity=0.5, transform='rotate(-30 48 40)'))
    d.save('rewards/wheel_pointer.svg')


def wheel_hub():
    d = new(200, 200, 'rewards/wheel_hub')
    d.add(circle(100, 108, 90, fill=C['shadow'], fill_opacity=0.4))
    d.add(circle(100, 100, 90, fill=d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#c77a14')])))
    d.add(circle(100, 100, 76, fill=d.lin([(0, '#9b74ff'), (0.55, '#6a3fe6'), (1, '#4a23b8')])))
    d.add(ellipse(100, 62, 52, 24, fill='#ffffff', fill_opacity=0.3))
    d.save('rewards/wheel_hub.svg')


def coin_pile(name, rows, coin=(196, 70, 34)):
    d = new(256, 256, 'rewards/' + name)
    d.add(ellipse(128, 232, 100, 14, fill='#000000', fill_opacity=0.22))
    # Stacks of coins seen from the front: each coin a flat ellipse with its edge.
    # A standing coin behind the stacks.
    d.add(gen_ui.coin_shapes(d, *coin))
    for sx, n in rows:
        for k in range(n):
            y = 214 - k * 18
            d.add(ellipse(sx, y + 7, 42, 15, fill='#a8620c'))
            d.add(rect(sx - 42, y - 2, 84, 9, fill='#e08a1e'))
            d.add(ellipse(sx, y - 2, 42, 15, fill=d.lin([(0, '#fff2a0'), (1, '#f2a92c')])))
            d.add(ellipse(sx, y - 2, 28, 9, fill='none', stroke='#c97a12', stroke_width=2.5))
    d.save('rewards/%s.svg' % name)


def daily_chest():
    d = new(256, 256, 'rewards/daily_4')
    d.add(ellipse(128, 232, 104, 14, fill='#000000', fill_opacity=0.22))
    d.add(path(rrect_path(40, 120, 176, 104, 14), fill=d.lin([(0, '#b06a2a'), (1, '#6a3a12')])))
    d.add(path('M40 130 C40 70 216 70 216 130 Z', fill=d.lin([(0, '#c27a34'), (1, '#7a4416')])))
    for x in (60, 196):
        d.add(rect(x - 8, 84, 16, 140, fill=d.lin([(0, '#fff2a0'), (1, '#e08a1e')])))
    d.add(rect(40, 124, 176, 14, fill=d.lin([(0, '#fff2a0'), (1, '#e08a1e')])))
    d.add(path(rrect_path(112, 120, 32, 40, 8), fill='#ffe48a', stroke='#a8620c', stroke_width=3))
    for cx, cy in ((92, 96), (128, 86), (164, 96)):
        d.add(gen_ui.coin_shapes(d, cx, cy, 22))
    d.save('rewards/daily_4.svg')


def icon_wheel():
    d = new(128, 128, 'rewards/icon_wheel')
    d.add(circle(64, 70, 54, fill=C['shadow'], fill_opacity=0.35))
    for i in range(8):
        col = SECTOR_COLOURS[i % 4]
        d.add(path(wedge(64, 64, 50, i * 45 - 22.5, i * 45 + 22.5), fill=col))
    d.add(path(ring_path(64, 64, 56, 48), fill=d.lin([(0, '#fff2a0'), (1, '#e08a1e')])))
    d.add(circle(64, 64, 12, fill='#fff6d0', stroke='#c97a12', stroke_width=3))
    d.add(path('M64 26 L52 2 H76 Z', fill=C['redDark'], transform='translate(0 4)'))
    d.add(path('M64 26 L52 2 H76 Z', fill=C['red'], stroke='#fff6d0', stroke_width=3, stroke_linejoin='round'))
    d.save('rewards/icon_wheel.svg')


def icon_gift():
    d = new(128, 128, 'rewards/icon_gift')
    d.add(ellipse(64, 118, 44, 7, fill='#000000', fill_opacity=0.2))
    d.add(path(rrect_path(20, 58, 88, 56, 8), fill=d.lin([(0, C['green']), (1, C['greenDark'])])))
    d.add(path(rrect_path(12, 40, 104, 24, 8), fill=d.lin([(0, C['greenLight']), (1, C['green'])])))
    d.add(rect(56, 40, 16, 74, fill=d.lin([(0, '#fff2a0'), (1, '#e08a1e')])))
    d.add(path('M64 40 C52 18 28 16 30 30 C32 42 52 42 64 40 Z', fill='#ffc83d', stroke='#c97a12', stroke_width=3))
    d.add(path('M64 40 C76 18 100 16 98 30 C96 42 76 42 64 40 Z', fill='#ffc83d', stroke='#c97a12', stroke_width=3))
    d.add(rect(20, 46, 88, 6, fill='#ffffff', fill_opacity=0.3))
    d.save('rewards/icon_gift.svg')


def icon_calendar():
    d = new(128, 128, 'rewards/icon_calendar')
    d.add(path(rrect_path(14, 24, 100, 96, 14), fill=C['shadow'], fill_opacity=0.35, transform='translate(0 5)'))
    d.add(path(rrect_path(14, 24, 100, 96, 14), fill='#ffffff'))
    d.add(path(rrect_path(14, 24, 100, 32, 14), fill=d.lin([(0, C['redLight']), (1, C['red'])])))
    d.add(rect(14, 44, 100, 12, fill=C['red']))
    for x in (38, 90):
        d.add(path(rrect_path(x - 6, 12, 12, 26, 6), fill='#6a3fe6'))
    for r in range(3):
        for col in range(4):
            on = r * 4 + col < 6
            d.add(path(rrect_path(24 + col * 22, 64 + r * 17, 16, 12, 3), fill='#ffc83d' if on else '#d8d0f0'))
    d.add(path('M72 96 L82 106 L104 80', stroke=C['greenDark'], stroke_width=9, fill='none', stroke_linecap='round', stroke_linejoin='round'))
    d.save('rewards/icon_calendar.svg')


def badge():
    d = new(64, 64, 'rewards/badge')
    d.add(circle(32, 35, 29, fill='#000000', fill_opacity=0.3))
    d.add(circle(32, 32, 29, fill='#ffffff'))
    d.add(circle(32, 32, 24, fill=d.lin([(0, C['redLight']), (1, C['redDark'])])))
    d.add(ellipse(32, 20, 15, 7, fill='#ffffff', fill_opacity=0.35))
    d.save('rewards/badge.svg')


def icon_check():
    d = new(96, 96, 'rewards/icon_check')
    d.add(circle(48, 52, 42, fill='#000000', fill_opacity=0.25))
    d.add(circle(48, 48, 42, fill='#ffffff'))
    d.add(circle(48, 48, 36, fill=d.lin([(0, C['greenLight']), (1, C['greenDark'])])))
    d.add(path('M30 50 L43 63 L67 36', stroke='#ffffff', stroke_width=10, fill='none', stroke_linecap='round', stroke_linejoin='round'))
    d.save('rewards/icon_check.svg')


def main():
    wheel()
    wheel_rim()
    wheel_pointer()
    wheel_hub()
    coin_pile('daily_1', [(128, 3)], (128, 118, 52))
    coin_pile('daily_2', [(92, 3), (164, 5)], (110, 112, 50))
    coin_pile('daily_3', [(76, 4), (128, 7), (180, 5)], (196, 66, 34))
    daily_chest()
    icon_wheel()
    icon_gift()
    icon_calendar()
    badge()
    icon_check()


if __name__ == '__main__':
    main()
