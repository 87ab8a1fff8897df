"""Match art (assets/art/match/): the board, drawn on assets/data/board.json, and the seat pieces."""
import json
import math
import os

from svg import (new, rect, circle, ellipse, path, poly, g, rrect_path, ring_path, star_points, rounded_star_path,
                 lighten, darken, mix, fmt, digits, ROOT)
from palette import COLORS as C, SEATS, seat
import gen_ui

S = 64  # pixels per square


def load_board():
    with open(os.path.join(ROOT, 'assets', 'data', 'board.json')) as f:
        return json.load(f)


def board():
    B = load_board()
    N = B['gridSize']
    W = N * S
    d = new(W, W, 'match/board')
    cols = B['colours']
    track = B['track']
    start_sq = {c: tuple(track[cols[c]['startTrackSquare']]) for c in SEATS}
    star_sq = [tuple(track[i]) for i in B['safeTrackSquares'] if i not in [cols[c]['startTrackSquare'] for c in SEATS]]
    home_cells = {tuple(p): c for c in SEATS for p in cols[c]['homeColumn']}

    # board base: lavender between the tiles shows as the grid lines
    d.add(path(rrect_path(0, 0, W, W, 30), fill=d.lin([(0, '#e4def7'), (1, '#cfc6ee')])))

    def tile(cx, cy, fill, inset=2.5, r=9):
        x, y = cx * S, cy * S
        return [path(rrect_path(x + inset, y + inset + 2, S - 2 * inset, S - 2 * inset, r), fill='#8a7fc0', fill_opacity=0.35),
                path(rrect_path(x + inset, y + inset, S - 2 * inset, S - 2 * inset, r), fill=fill)]

    white = d.lin([(0, '#ffffff'), (1, '#f1eefb')])
    seat_tile = {c: d.lin([(0, seat(c)[1]), (1, seat(c)[0])]) for c in SEATS}
    for (cx, cy) in [tuple(p) for p in track]:
        if (cx, cy) in start_sq.values():
            continue
        d.add(tile(cx, cy, white))
    for (cx, cy), c in home_cells.items():
        d.add(tile(cx, cy, seat_tile[c]))
    for c, (cx, cy) in start_sq.items():
        d.add(tile(cx, cy, seat_tile[c]))
        d.add(path(rounded_star_path(cx * S + 32, cy * S + 33, 21, 9.5, 5, -90, 0.16), fill='#ffffff', fill_opacity=0.95))
    for (cx, cy) in star_sq:
        d.add(path(rounded_star_path(cx * S + 32, cy * S + 34, 22, 10, 5, -90, 0.16), fill='#7a6ab8', fill_opacity=0.25))
        d.add(path(rounded_star_path(cx * S + 32, cy * S + 32, 22, 10, 5, -90, 0.16), fill=d.lin([(0, '#d9d2f2'), (1, '#a99bd8')])))

    # arrows on the track square just before each home column, pointing into it
    for c in SEATS:
        hc = cols[c]['homeColumn']
        first = hc[0]
        dx, dy = hc[1][0] - hc[0][0], hc[1][1] - hc[0][1]
        ex, ey = first[0] - dx, first[1] - dy
        cx, cy = ex * S + 32, ey * S + 32
        ang = math.degrees(math.atan2(dy, dx))
        arrow = 'M-20 -7 H4 V-17 L22 0 L4 17 V7 H-20 Z'
        col, light, dark = seat(c)
        d.add(path(arrow, fill=dark, fill_opacity=0.35, transform='translate(%s %s) rotate(%s)' % (fmt(cx), fmt(cy + 2), fmt(ang))))
        d.add(path(arrow, fill=col, stroke_linejoin='round', transform='translate(%s %s) rotate(%s)' % (fmt(cx), fmt(cy), fmt(ang))))

    # yards: 6 x 6 corners; the one that holds the colour's yard spots
    for c in SEATS:
        spots = cols[c]['yard']
        mx = sum(p[0] for p in spots) / 4.0
        my = sum(p[1] for p in spots) / 4.0
        yx = 0 if mx < N / 2 else N - 6
        yy = 0 if my < N / 2 else N - 6
        col, light, dark = seat(c)
        x0, y0 = yx * S, yy * S
        # outer corner rounded, inner corners square
        r = 30
        corner_left = yx == 0
        corner_top = yy == 0
        x1, y1 = x0 + 6 * S, y0 + 6 * S
        if corner_left and corner_top:
            dpath = 'M%d %d H%d V%d H%d V%d A%d %d 0 0 1 %d %d Z' % (x0 + r, y0, x1, y1, x0, y0 + r, r, r, x0 + r, y0)
        elif not corner_left and corner_top:
            dpath = 'M%d %d H%d A%d %d 0 0 1 %d %d V%d H%d Z' % (x0, y0, x1 - r, r, r, x1, y0 + r, y1, x0)
        elif corner_left and not corner_top:
            dpath = 'M%d %d H%d V%d H%d A%d %d 0 0 1 %d %d Z' % (x0, y0, x1, y1, x0 + r, r, r, x0, y1 - r)
        else:
            dpath = 'M%d %d H%d V%d A%d %d 0 0 1 %d %d H%d Z' % (x0, y0, x1, y1 - r, r, r, x1 - r, y1, x0)
        d.add(path(dpath, fill=d.lin([(0, light), (0.6, col), (1, dark)], 0, 0, 1, 1)))
        d.add(path(dpath, fill=d.rad([(0, '#ffffff', 0.25), (1, '#ffffff', 0)], 0.3, 0.25, 0.7)))
        # inner plate centred on the spots
        px, py = mx * S, my * S
        half = 2.15 * S
        d.add(path(rrect_path(px - half, py - half + 6, 2 * half, 2 * half, 40), fill=darken(dark, 0.3), fill_opacity=0.35))
        d.add(path(rrect_path(px - half, py - half, 2 * half, 2 * half, 40), fill=d.lin([(0, '#ffffff'), (1, '#ece7fa')])))
        d.add(path(rrect_path(px - half + 8, py - half + 8, 2 * half - 16, 2 * half - 16, 32), fill='none',
                   stroke=col, stroke_opacity=0.25, stroke_width=3))
        for sx, sy in spots:
            cx, cy = sx * S, sy * S
            d.add(circle(cx, cy + 3, 42, fill=dark, fill_opacity=0.25))
            d.add(circle(cx, cy, 42, fill=d.lin([(0, light), (1, dark)])))
            d.add(circle(cx, cy, 33, fill=d.lin([(0, darken(col, 0.15)), (1, col)])))
            d.add(circle(cx, cy, 33, fill='none', stroke='#000000', stroke_opacity=0.12, stroke_width=3))
            d.add(ellipse(cx, cy - 22, 22, 8, fill='#ffffff', fill_opacity=0.3))

    # centre: four triangles in the home-column colours, meeting at the shared home square
    cxs = {c: cols[c]['homeColumn'] for c in SEATS}
    hs = cols['red']['homeSquare']
    ox, oy = (hs[0] - 1) * S, (hs[1] - 1) * S
    cx, cy = ox + 1.5 * S, oy + 1.5 * S
    corners = {'tl': (ox, oy), 'tr': (ox + 3 * S, oy), 'br': (ox + 3 * S, oy + 3 * S), 'bl': (ox, oy + 3 * S)}
    d.add(rect(ox, oy, 3 * S, 3 * S, fill='#ffffff'))
    for c in SEATS:
        last = cxs[c][-1]
        dx, dy = last[0] - hs[0], last[1] - hs[1]   # side of the centre the column comes from
        if dx < 0:
            a, b = corners['tl'], corners['bl']
        elif dx > 0:
            a, b = corners['tr'], corners['br']
        elif dy < 0:
            a, b = corners['tl'], corners['tr']
        else:
            a, b = corners['bl'], corners['br']
        col, light, dark = seat(c)
        d.add(poly([a, b, (cx, cy)], fill=d.lin([(0, light), (1, dark)], a[0] / W, a[1] / W, cx / W, cy / W), stroke='#ffffff', stroke_width=3,
                   stroke_linejoin='round'))
        mx, my = (a[0] + b[0] + cx) / 3.0, (a[1] + b[1] + cy) / 3.0
        ang = math.degrees(math.atan2(cy - my, cx - mx))
        d.add(path('M-12 -12 L4 0 L-12 12', stroke='#ffffff', stroke_opacity=0.55, stroke_width=6, fill='none',
                   stroke_linecap='round', stroke_linejoin='round',
                   transform='translate(%s %s) rotate(%s)' % (fmt(mx + (mx - cx) * 0.15), fmt(my + (my - cy) * 0.15), fmt(ang))))
    d.add(circle(cx, cy + 3, 34, fill='#000000', fill_opacity=0.2))
    d.add(circle(cx, cy, 34, fill=d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#d9901e')])))
    d.add(circle(cx, cy, 27, fill=d.lin([(0, '#e8a02a'), (1, '#ffe48a')])))
    d.add(path(rounded_star_path(cx, cy, 20, 9, 5, -90, 0.16), fill='#fff6d0'))
    # thin frame line around the whole board
    d.add(path(rrect_path(1.5, 1.5, W - 3, W - 3, 29), fill='none', stroke=C['boardFrame'], stroke_opacity=0.35, stroke_width=3))
    d.save('match/board.svg')


def pawn_highlight():
    """The mark of a pawn that may be chosen: its square lights up inside a gold ring with a dark
    edge, so it stands out on the yellow seat's squares too."""
    d = new(112, 112, 'match/pawn_highlight')
    d.add(circle(56, 56, 34, fill='#fff6c0', fill_opacity=0.45))
    for ro, ri, op in ((56, 30, 0.18), (53, 32, 0.26)):
        d.add(path(ring_path(56, 56, ro, ri), fill='#fff2a0', fill_opacity=op))
    d.add(path(ring_path(56, 56, 49.5, 32.5), fill='#6b3200', fill_opacity=0.6))
    d.add(path(ring_path(56, 56, 47.5, 34.5), fill=d.lin([(0, '#ffffff'), (0.45, '#ffe066'), (1, '#ff9a10')])))
    d.add(path(ring_path(56, 56, 36, 34.5), fill='#ffffff', fill_opacity=0.7))
    for i in range(4):
        a = i * 90 + 45
        d.add(path('M0 -54 L-7 -45 H7 Z', fill='#ffffff', transform='translate(56 56) rotate(%d)' % a))
    d.save('match/pawn_highlight.svg')


def block_plates():
    """The plate under a block (two pawns of one seat joined, Master): a raised tile in the seat's
    dark colour with a gold rim and studs, so a block reads as one piece, not two pawns sharing,
    and its bright pawns stand out on it."""
    for colour in SEATS:
        c, l, dk = seat(colour)
        d = new(112, 112, 'match/block_' + colour)
        d.add(path(rrect_path(6, 12, 100, 96, 24), fill='#000000', fill_opacity=0.3))
        d.add(path(rrect_path(6, 6, 100, 98, 24), fill=darken(dk, 0.45)))
        d.add(path(rrect_path(6, 4, 100, 94, 24), fill=d.lin([(0, c), (0.5, dk), (1, darken(dk, 0.3))])))
        d.add(path(rrect_path(10, 8, 92, 86, 20), fill='none', stroke=d.lin([(0, '#fff3b0'), (0.5, '#ffc83d'), (1, '#c77a12')]),
                   stroke_width=5))
        d.add(path('M28 14 H84', stroke='#ffffff', stroke_opacity=0.55, stroke_width=4, stroke_linecap='round', fill='none'))
        for x, y in ((22, 20), (90, 20), (22, 82), (90, 82)):
            d.add(circle(x, y + 1.5, 5, fill='#000000', fill_opacity=0.3))
            d.add(circle(x, y, 5, fill=d.rad([(0, '#fff6c8'), (1, '#d9951c')], 0.4, 0.35, 0.7)))
        d.save('match/block_%s.svg' % colour)


def home_lock():
    d = new(96, 96, 'match/home_lock')
    d.add(circle(48, 52, 42, fill='#000000', fill_opacity=0.3))
    d.add(circle(48, 48, 42, fill=d.lin([(0, '#4a3aa8'), (1, '#1e1658')])))
    d.add(circle(48, 48, 40, fill='none', stroke='#ffffff', stroke_opacity=0.6, stroke_width=3))
    d.add(g(gen_ui.i_lock(d), transform='translate(16 14) scale(0.5)'))
    d.save('match/home_lock.svg')


def seat_plate():
    W, H = 400, 150
    d = new(W, H, 'match/seat_plate')
    d.add(path(rrect_path(4, 14, W - 8, H - 18, 40), fill=C['shadow'], fill_opacity=0.4))
    d.add(path(rrect_path(4, 6, W - 8, H - 18, 40), fill=d.lin([(0, '#4b3ab0'), (1, '#2a1f78')]), fill_opacity=0.95))
    d.add(path(rrect_path(5.5, 7.5, W - 11, H - 21, 38.5), fill='none', stroke=C['panelRim'], stroke_width=3))
    d.add(path('M48 12 H%d' % (W - 48), stroke='#ffffff', stroke_opacity=0.3, stroke_width=3, stroke_linecap='round'))
    d.save('match/seat_plate.svg')


def timer_ring():
    d = new(180, 180, 'match/timer_ring')
    d.add(path(ring_path(90, 90, 89, 79), fill=d.lin([(0, '#9dff7a'), (0.5, '#ffe14a'), (1, '#ff9b2e')], 0, 0, 1, 1)))
    d.add(path(ring_path(90, 90, 88, 86), fill='#ffffff', fill_opacity=0.45))
    d.save('match/timer_ring.svg')


def place_badge(n):
    d = new(128, 128, 'match/place_%d' % n)
    metal = {1: ('#fff2a0', '#ffc83d', '#c97a12', '#7a4608'), 2: ('#ffffff', '#cfd5e2', '#8d96aa', '#4a5163'),
             3: ('#ffd2a8', '#e08a4e', '#a8551e', '#5e2c0c'), 4: ('#c9c1ee', '#8a7cd0', '#5a4aa8', '#2e2270')}[n]
    l, c, dk, ink = metal
    if n <= 3:
        rib = [C['red'], C['blue'], C['green']][n - 1]
        for s in (-1, 1):
            d.add(poly([(64 + s * 8, 70), (64 + s * 36, 70), (64 + s * 44, 124), (64 + s * 26, 112), (64 + s * 14, 124)],
                       fill=darken(rib, 0.1)))
    d.add(circle(64, 58, 50, fill='#000000', fill_opacity=0.3))
    d.add(circle(64, 54, 50, fill=d.lin([(0, l), (0.5, c), (1, dk)])))
    d.add(circle(64, 54, 40, fill=d.lin([(0, dk), (1, l)])))
    d.add(circle(64, 54, 36, fill=d.lin([(0, l), (1, c)])))
    if n == 1:
        for i in range(10):
            d.add(path(rounded_star_path(0, -45, 4, 1.6, 5, -90, 0.1), fill='#fff6d0',
                       transform='translate(64 54) rotate(%d)' % (i * 36)))
    d.add(ellipse(50, 32, 16, 8, fill='#ffffff', fill_opacity=0.5, transform='rotate(-25 50 32)'))
    d.add(g(digits(str(n), 64, 58, 40, ink, width_stroke=3.4), opacity=0.35))
    d.add(digits(str(n), 64, 55, 40, '#ffffff', width_stroke=3.4))
    d.save('match/place_%d.svg' % n)


def bubble():
    W, H = 320, 180
    d = new(W, H, 'match/bubble')
    body = 'M40 8 H%d C%d 8 %d 20 %d 40 V%d C%d %d %d %d %d %d H76 L34 %d L44 %d H40 C20 %d 8 %d 8 %d V40 C8 20 20 8 40 8 Z' % (
        W - 40, W - 20, W - 8, W - 8, H - 66, W - 8, H - 46, W - 20, H - 34, W - 40, H - 34, H - 6, H - 34, H - 34, H - 46, H - 66)
    d.add(path(body, fill=C['shadow'], fill_opacity=0.3, transform='translate(0 6)'))
    d.add(path(body, fill=d.lin([(0, '#ffffff'), (1, '#ece7fa')])))
    d.add(path(body, fill='none', stroke='#c4b8ec', stroke_width=3))
    d.save('match/bubble.svg')


def left_marker():
    d = new(160, 160, 'match/left_marker')
    d.add(circle(80, 80, 60, fill='#120c35', fill_opacity=0.7))
    # an open door with an arrow stepping out
    d.add(path(rrect_path(44, 40, 44, 80, 6), fill='none', stroke='#ffffff', stroke_width=7))
    d.add(poly([(48, 44), (72, 52), (72, 124), (48, 116)], fill='#b8b0e8'))
    d.add(circle(66, 86, 3.5, fill='#2e2158'))
    d.add(path('M92 80 H124 M112 66 L126 80 L112 94', stroke=C['error'], stroke_width=9, fill='none', stroke_linecap='round', stroke_linejoin='round'))
    d.save('match/left_marker.svg')


def dice_bg(colour):
    c, l, dk = seat(colour)
    d = new(160, 160, 'match/dice_bg_' + colour)
    d.add(path(rrect_path(4, 12, 152, 144, 36), fill=C['shadow'], fill_opacity=0.4))
    d.add(path(rrect_path(4, 8, 152, 144, 36), fill=darken(dk, 0.2)))
    d.add(path(rrect_path(4, 4, 152, 144, 36), fill=d.lin([(0, l), (0.5, c), (1, dk)])))
    d.add(path(rrect_path(12, 12, 136, 128, 30), fill=darken(dk, 0.15), fill_opacity=0.45))
    d.add(path(rrect_path(5.5, 5.5, 149, 141, 34.5), fill='none', stroke=lighten(l, 0.4), stroke_width=3, stroke_opacity=0.7))
    d.add(path('M40 9 H120', stroke='#ffffff', stroke_opacity=0.5, stroke_width=3, stroke_linecap='round'))
    d.save('match/dice_bg_%s.svg' % colour)


def dice_shadow():
    d = new(160, 160, 'match/dice_shadow')
    # Dims a dice that may not roll, lightly enough that dark skins still show their face.
    d.add(path(rrect_path(4, 4, 152, 148, 36), fill='#0a0620', fill_opacity=0.4))
    d.save('match/dice_shadow.svg')


def hint_pointer():
    d = new(96, 128, 'match/hint_pointer')
    arrow = 'M30 8 H66 C70 8 72 10 72 14 V62 H88 C92 62 94 67 91 70 L52 118 C50 121 46 121 44 118 L5 70 C2 67 4 62 8 62 H24 V14 C24 10 26 8 30 8 Z'
    d.add(path(arrow, fill='#000000', fill_opacity=0.3, transform='translate(0 5)'))
    d.add(path(arrow, fill=d.lin([(0, '#fff2a0'), (0.5, '#ffc83d'), (1, '#f08a1e')])))
    d.add(path(arrow, fill='none', stroke='#ffffff', stroke_width=4, stroke_linejoin='round'))
    d.add(path('M34 18 V66', stroke='#ffffff', stroke_opacity=0.6, stroke_width=6, stroke_linecap='round'))
    d.save('match/hint_pointer.svg')


def main():
    board()
    pawn_highlight()
    block_plates()
    home_lock()
    seat_plate()
    timer_ring()
    for n in range(1, 5):
        place_badge(n)
    bubble()
    left_marker()
    for c in SEATS:
        dice_bg(c)
    dice_shadow()
    hint_pointer()


if __name__ == '__main__':
    main()
