"""Mock-ups of the match and menu screens composed from the art files, for judging the look.

Writes docs/mockup-match.png and docs/mockup-menu.png (needs rsvg-convert). Not used by the game.
"""
import json
import os
import subprocess

from svg import ART, ROOT
from sheet import inline

S = 64
INSET = {'ui/panel.svg': 48, 'ui/popup_frame.svg': 72, 'ui/button_primary.svg': 52, 'ui/button_secondary.svg': 52,
         'ui/slider_track.svg': 16, 'ui/slider_fill.svg': 16, 'ui/loading_bar_fill.svg': 30, 'ui/loading_bar_bg.svg': 30}


def place(rel, x, y, w, h):
    return inline(rel, int(x), int(y), int(w), int(h))


def nine(rel, x, y, w, h, inset):
    """Draw a file 9-sliced the way the engine will: corners kept, edges and centre stretched."""
    import re
    src = open(os.path.join(ART, rel)).read()
    m = re.search(r'<svg[^>]*viewBox="([^"]+)"[^>]*>', src)
    _, _, W, H = [float(v) for v in m.group(1).split()]
    inner = src[m.end():src.rindex('</svg>')]
    # the gradient definitions must exist once; later slices reuse them
    out = []
    xs = [(0, inset, x, inset), (inset, W - 2 * inset, x + inset, w - 2 * inset), (W - inset, inset, x + w - inset, inset)]
    ys = [(0, inset, y, inset), (inset, H - 2 * inset, y + inset, h - 2 * inset), (H - inset, inset, y + h - inset, inset)]
    first = True
    for sx, sw, dx, dw in xs:
        for sy, sh, dy, dh in ys:
            body = inner if first else re.sub(r'<defs>.*?</defs>', '', inner, flags=re.S)
            first = False
            out.append('<svg x="%s" y="%s" width="%s" height="%s" viewBox="%s %s %s %s" preserveAspectRatio="none">%s</svg>' % (
                dx, dy, dw, dh, sx, sy, sw, sh, body))
    return ''.join(out)


def text(x, y, s, size, col='#ffffff', font='League Spartan', weight='bold', anchor='middle'):
    return ('<text x="%d" y="%d" font-family="%s" font-weight="%s" font-size="%d" fill="%s" text-anchor="%s">%s</text>'
            % (x, y, font, weight, size, col, anchor, s))


def render(parts, out):
    svg = '<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920">%s</svg>' % ''.join(parts)
    tmp = out + '.svg'
    open(tmp, 'w').write(svg)
    subprocess.check_call(['rsvg-convert', '-w', '540', tmp, '-o', out])
    os.remove(tmp)


def seat(parts, x, y, name, avatar, frame, colour, die, mirrored=False, timer=False, level='12'):
    """A seat: 9-sliced plate 340 wide with avatar, frame and name; the dice sits beside it, towards the centre."""
    W = 340
    parts.append(nine('match/seat_plate.svg', x, y, W, 150, 44))
    ax = x + 10 if not mirrored else x + W - 150
    parts.append(place(avatar, ax + 10, y - 6, 128, 128))
    parts.append(place(frame, ax - 6, y - 22, 160, 160))
    if timer:
        parts.append(place('match/timer_ring.svg', ax - 16, y - 32, 180, 180))
    tx = x + 240 if not mirrored else x + 100
    parts.append(text(tx, y + 64, name, 32))
    parts.append(text(tx, y + 100, 'Level ' + level, 22, '#b8b0e8', 'Lato', 'normal'))
    dx = x + W + 10 if not mirrored else x - 170
    parts.append(place('match/dice_bg_%s.svg' % colour, dx, y - 10, 160, 160))
    parts.append(place(die, dx + 16, y + 6, 128, 128))
    return dx


def match():
    B = json.load(open(os.path.join(ROOT, 'assets', 'data', 'board.json')))
    bx, by = 60, 480
    p = [place('ui/background.svg', 0, 0, 1080, 1920)]
    # top bar
    p.append(place('ui/button_round.svg', 30, 40, 110, 110))
    p.append(place('ui/icon_menu.svg', 50, 54, 70, 70))
    p.append(place('ui/button_round.svg', 940, 40, 110, 110))
    p.append(place('ui/icon_settings.svg', 960, 54, 70, 70))
    p.append(place('ui/toast.svg', 230, 52, 620, 104))
    p.append(place('ui/icon_coin.svg', 262, 72, 56, 56))
    p.append(text(560, 116, 'Prize  4 K', 40, '#ffd75e'))
    p.append(place('ui/board_shadow.svg', 0, 0, 0, 0) if False else '')
    p.append('<rect x="%d" y="%d" width="960" height="960" rx="32" fill="#000000" fill-opacity="0.35"/>' % (bx, by + 14))
    p.append(place('match/board.svg', bx, by, 960, 960))
    cols = B['colours']
    track = B['track']

    def sq(c, r):
        return bx + c * S + 32, by + r * S + 32

    pieces = []
    for colour, skin in (('green', 'classic'), ('yellow', 'crystal'), ('blue', 'royal')):
        for k, (sx, sy) in enumerate(cols[colour]['yard'][:3]):
            x, y = bx + sx * S, by + sy * S
            pieces.append((y, 'pawns/%s/%s.svg' % (skin, colour), x, y))
    for k, (sx, sy) in enumerate(cols['red']['yard'][:2]):
        pieces.append((by + sy * S, 'pawns/classic/red.svg', bx + sx * S, by + sy * S))
    for colour, skin, idx in (('red', 'classic', 3), ('red', 'classic', 30), ('green', 'classic', 44), ('yellow', 'crystal', 20),
                              ('blue', 'royal', 8)):
        x, y = sq(*track[idx])
        pieces.append((y, 'pawns/%s/%s.svg' % (skin, colour), x, y))
    hx, hy = sq(*track[30])
    p.append(place('match/pawn_highlight.svg', hx - 48, hy - 48, 96, 96))
    hx3, hy3 = sq(*track[3])
    p.append(place('match/pawn_highlight.svg', hx3 - 48, hy3 - 48, 96, 96))
    for _, rel, x, y in sorted(pieces):
        # pawn foot is at (64, 148) of its 128 x 160 box: draw 64 x 80 with the foot on the spot
        p.append(place(rel, x - 40, y - 92 + 6, 80, 100))
    lx, ly = sq(*cols['blue']['homeColumn'][0])
    p.append(place('match/home_lock.svg', lx - 30, ly - 30, 60, 60))
    # seats
    dx_tl = seat(p, 30, 290, 'Maya', 'avatars/avatar_02.svg', 'frames/frame_06.svg', 'green', 'dice/classic/face_3.svg', level='21')
    seat(p, 710, 290, 'Leo', 'avatars/bot_09.svg', 'frames/frame_03.svg', 'yellow', 'dice/gold/face_5.svg', mirrored=True, level='8')
    dx_me = seat(p, 30, 1480, 'You', 'avatars/avatar_07.svg', 'frames/frame_08.svg', 'red', 'dice/rhodium/face_6.svg', timer=True, level='34')
    seat(p, 710, 1480, 'Sam', 'avatars/avatar_12.svg', 'frames/frame_02.svg', 'blue', 'dice/iridium/face_2.svg', mirrored=True, level='5')
    p.append(place('match/dice_shadow.svg', dx_tl, 280, 160, 160))
    p.append(place('match/dice_shadow.svg', 470 + 0, 1470, 160, 160) if False else '')
    p.append(place('match/hint_pointer.svg', dx_me + 32, 1356, 96, 128))
    p.append(place('match/bubble.svg', 730, 150, 300, 160))
    p.append(place('emojis/emoji_03.svg', 825, 168, 96, 96))
    p.append(place('match/place_1.svg', 860, 1300, 0, 0) if False else '')
    # bottom bar
    p.append(place('ui/button_round.svg', 40, 1720, 130, 130))
    p.append(place('ui/icon_chat.svg', 65, 1740, 80, 80))
    p.append(place('ui/button_round.svg', 910, 1720, 130, 130))
    p.append(place('ui/icon_info.svg', 935, 1740, 80, 80))
    p.append(place('ui/toast.svg', 240, 1740, 600, 100))
    p.append(text(540, 1804, 'Your turn: tap the dice!', 34, '#ffffff', 'Lato', 'bold'))
    render(p, os.path.join(ROOT, 'docs', 'mockup-match.png'))


def menu():
    p = [place('ui/background.svg', 0, 0, 1080, 1920)]
    # top bar: profile, currencies
    p.append(place('avatars/avatar_07.svg', 40, 40, 112, 112))
    p.append(place('frames/frame_05.svg', 26, 26, 140, 140))
    p.append(text(180, 90, 'Player_1', 34, '#ffffff', 'League Spartan', 'bold', 'start'))
    p.append(text(180, 130, 'Explorer · Lv 7', 24, '#b8b0e8', 'Lato', 'normal', 'start'))
    for i, (icon, val) in enumerate((('ui/icon_coin.svg', '12.5 K'), ('ui/icon_gem.svg', '240'))):
        x = 560 + i * 250
        p.append(nine('ui/loading_bar_bg.svg', x, 66, 230, 64, 30))
        p.append(place(icon, x - 16, 58, 80, 80))
        p.append(text(x + 140, 110, val, 30, '#ffffff'))
    p.append(place('ui/logo.svg', 290, 200, 500, 500))
    cards = [('ui/icon_online.svg', 'PLAY ONLINE', 'button_primary'), ('ui/icon_friends.svg', 'PLAY WITH FRIENDS', 'button_secondary'),
             ('ui/icon_computer.svg', 'VS COMPUTER', 'button_secondary')]
    for i, (icon, label, btn) in enumerate(cards):
        y = 760 + i * 170
        p.append(place('ui/%s.svg' % btn, 140, y, 800, 284) if False else '')
        p.append(nine('ui/%s.svg' % btn, 140, y, 800, 150, 52))
        p.append(place(icon, 180, y + 22, 96, 96))
        p.append(text(580, y + 90, label, 50))
    # chests row on a panel
    p.append(nine('ui/panel.svg', 60, 1290, 960, 300, INSET['ui/panel.svg']))
    for i, k in enumerate(('wooden', 'silver', 'golden', 'magic')):
        x = 95 + i * 230
        p.append(place('chests/%s.svg' % k, x, 1310, 200, 200))
        p.append(text(x + 100, 1555, ['0:30', '10:00', 'OPEN', '3:00:00'][i], 30, '#ffd75e' if i == 2 else '#ffffff'))
    # tab bar
    p.append(nine('ui/panel.svg', 0, 1700, 1080, 220, INSET['ui/panel.svg']))
    for i, icon in enumerate(('ui/icon_trophy.svg', 'ui/icon_friends.svg', 'ui/icon_play.svg', 'ui/icon_chat.svg', 'ui/icon_settings.svg')):
        x = 40 + i * 206
        if i == 2:
            p.append(place('ui/button_round.svg', x + 18, 1700, 150, 150))
        p.append(place(icon, x + 48, 1730, 90, 90))
    # a popup over everything
    p.append('<rect width="1080" height="1920" fill="#0a0620" fill-opacity="0.0"/>')
    render(p, os.path.join(ROOT, 'docs', 'mockup-menu.png'))


def popup():
    p = [place('ui/background.svg', 0, 0, 1080, 1920), '<rect width="1080" height="1920" fill="#0a0620" fill-opacity="0.6"/>']
    p.append(nine('ui/popup_frame.svg', 90, 520, 900, 900, INSET['ui/popup_frame.svg']))
    p.append(inline('ui/popup_header.svg', 140, 450, 800, 160))
    p.append(text(540, 546, 'SETTINGS', 56))
    p.append(place('ui/icon_close.svg', 900, 480, 110, 110))
    rows = [('Sound', 'ui/toggle_on.svg'), ('Vibration', 'ui/toggle_off.svg'), ('Notifications', 'ui/toggle_on.svg')]
    for i, (label, tog) in enumerate(rows):
        y = 680 + i * 130
        p.append(text(180, y + 56, label, 42, '#2e2158', 'Lato', 'bold', 'start'))
        p.append(place(tog, 760, y, 168, 88))
    p.append(text(180, 1130, 'Music', 42, '#2e2158', 'Lato', 'bold', 'start'))
    p.append(nine('ui/slider_track.svg', 420, 1100, 500, 36, INSET['ui/slider_track.svg']))
    p.append(nine('ui/slider_fill.svg', 420, 1100, 320, 36, INSET['ui/slider_fill.svg']))
    p.append(place('ui/slider_knob.svg', 700, 1078, 80, 80))
    p.append(place('ui/input_field.svg', 180, 1190, 720, 112))
    p.append(text(220, 1260, 'Enter room code', 36, '#9a90c0', 'Lato', 'normal', 'start'))
    p.append(inline('ui/button_danger.svg', 160, 1440, 360, 128))
    p.append(text(340, 1520, 'LOG OUT', 44))
    p.append(inline('ui/button_primary.svg', 560, 1440, 360, 128))
    p.append(text(740, 1520, 'SAVE', 44))
    p.append(inline('ui/toast.svg', 160, 200, 760, 128))
    p.append(text(540, 276, 'Settings saved', 38, '#ffffff', 'Lato', 'bold'))
    p.append(inline('ui/loading_bar_bg.svg', 130, 1700, 820, 64))
    p.append(nine('ui/loading_bar_fill.svg', 130, 1700, 560, 64, INSET['ui/loading_bar_fill.svg']))
    render(p, os.path.join(ROOT, 'docs', 'mockup-popup.png'))


if __name__ == '__main__':
    match()
    menu()
    popup()
