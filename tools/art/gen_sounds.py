"""Synthesised sound effects and the menu loop (assets/sounds/*.wav, 44.1 kHz mono 16-bit).

Everything is built from sines, soft partials and filtered noise with smooth envelopes, so nothing
clicks or rasps. Run: python3 tools/art/gen_sounds.py
"""
import math
import os
import random
import struct
import wave

from svg import ROOT

RATE = 44100
OUT = os.path.join(ROOT, 'assets', 'sounds')


def buf(seconds):
    return [0.0] * int(RATE * seconds)


def env(t, dur, attack=0.005, release=None):
    """Soft attack, exponential-like decay to zero at dur."""
    if t < 0 or t >= dur:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rel = release if release is not None else dur
    x = max(0.0, 1.0 - t / dur)
    return a * (x ** 2) * math.exp(-t / max(rel, 1e-4) * 0.5)


def add_tone(b, start, dur, freq, amp, attack=0.005, partials=((1, 1.0),), sweep_to=None, wrap=False):
    n0 = int(start * RATE)
    n = int(dur * RATE)
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (t / dur)
        e = env(t, dur, attack) * amp
        s = 0.0
        for k, (mult, a) in enumerate(partials):
            phase[k] += 2 * math.pi * f * mult / RATE
            s += a * math.sin(phase[k])
        j = n0 + i
        if wrap:
            j %= len(b)
        if 0 <= j < len(b):
            b[j] += s * e


def add_noise(b, start, dur, amp, cutoff=2000.0, attack=0.002, seed=1, highpass=0.0):
    rnd = random.Random(seed)
    n0 = int(start * RATE)
    n = int(dur * RATE)
    alpha = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    beta = 1 - math.exp(-2 * math.pi * highpass / RATE) if highpass else 0.0
    lp = 0.0
    hp = 0.0
    for i in range(n):
        lp += alpha * (rnd.uniform(-1, 1) - lp)
        s = lp
        if highpass:
            hp += beta * (lp - hp)
            s = lp - hp
        j = n0 + i
        if 0 <= j < len(b):
            b[j] += s * env(i / RATE, dur, attack) * amp


BELL = ((1, 1.0), (2.0, 0.25), (3.01, 0.12), (4.2, 0.05))
SOFT = ((1, 1.0), (2, 0.18), (3, 0.06))


def note(name):
    names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    semis = names[name[0]] + (1 if '#' in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12.0)


def save(name, b, peak=0.5, fade=True):
    m = max(1e-9, max(abs(x) for x in b))
    k = peak / m
    # short fade at both ends so a clip never starts or stops on a step
    fade = min(len(b) // 4, int(0.004 * RATE)) if fade else 0
    for i in range(fade):
        b[i] *= i / fade
        b[-1 - i] *= i / fade
    os.makedirs(OUT, exist_ok=True)
    with wave.open(os.path.join(OUT, name + '.wav'), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(max(-1, min(1, x * k)) * 32767)) for x in b))


def effects():
    b = buf(0.09)
    add_tone(b, 0, 0.07, 1100, 0.6, 0.001, SOFT, sweep_to=800)
    add_noise(b, 0, 0.02, 0.25, 3000, 0.0005, 2)
    save('button_click', b, 0.45)

    b = buf(0.3)
    add_tone(b, 0, 0.26, 420, 0.6, 0.01, SOFT, sweep_to=880)
    add_tone(b, 0.08, 0.2, 880, 0.25, 0.01, BELL)
    save('popup_open', b, 0.45)

    b = buf(0.26)
    add_tone(b, 0, 0.24, 760, 0.6, 0.01, SOFT, sweep_to=340)
    save('popup_close', b, 0.42)

    b = buf(0.5)
    add_tone(b, 0, 0.35, note('E6'), 0.5, 0.003, BELL)
    add_tone(b, 0.1, 0.38, note('B6'), 0.4, 0.003, BELL)
    save('toast', b, 0.4)

    b = buf(0.62)
    rnd = random.Random(5)
    t = 0.0
    k = 0
    while t < 0.5:
        f = rnd.uniform(520, 900)
        add_tone(b, t, 0.05, f, 0.5, 0.001, ((1, 1), (2.3, 0.3)))
        add_noise(b, t, 0.035, 0.5, 2500, 0.0005, 10 + k, highpass=300)
        t += rnd.uniform(0.045, 0.09) * (1 + t)
        k += 1
    save('dice_roll', b, 0.5)

    b = buf(0.12)
    add_tone(b, 0, 0.1, 620, 0.6, 0.001, ((1, 1), (2.1, 0.2)), sweep_to=520)
    add_noise(b, 0, 0.03, 0.3, 1800, 0.0005, 3, highpass=200)
    save('pawn_step', b, 0.42)

    b = buf(0.5)
    add_tone(b, 0, 0.32, 720, 0.5, 0.004, SOFT, sweep_to=160)
    add_tone(b, 0.26, 0.2, 110, 0.8, 0.002, ((1, 1), (2, 0.3)))
    add_noise(b, 0.26, 0.12, 0.35, 600, 0.001, 4)
    save('pawn_capture', b, 0.5)

    b = buf(0.8)
    for i, n in enumerate(('C5', 'E5', 'G5', 'C6')):
        add_tone(b, i * 0.09, 0.45, note(n), 0.5, 0.003, BELL)
    save('pawn_home', b, 0.45)

    b = buf(0.32)
    add_tone(b, 0, 0.1, 300, 0.6, 0.002, SOFT, sweep_to=820)
    add_tone(b, 0.07, 0.24, note('A5'), 0.35, 0.003, BELL)
    save('pawn_out', b, 0.45)

    b = buf(0.6)
    add_tone(b, 0, 0.3, note('G5'), 0.5, 0.003, BELL)
    add_tone(b, 0.12, 0.45, note('C6'), 0.55, 0.003, BELL)
    save('my_turn', b, 0.45)

    b = buf(0.35)
    add_tone(b, 0, 0.32, note('E5'), 0.5, 0.004, SOFT)
    save('opponent_turn', b, 0.32)

    b = buf(0.08)
    add_tone(b, 0, 0.035, 1800, 0.5, 0.0005, ((1, 1), (1.5, 0.3)))
    add_noise(b, 0, 0.015, 0.2, 4000, 0.0003, 6, highpass=800)
    save('timer_warning', b, 0.4)

    b = buf(0.98)
    for i, n in enumerate(('C5', 'E5', 'G5')):
        add_tone(b, i * 0.1, 0.22, note(n), 0.45, 0.003, BELL)
    for n in ('C5', 'E5', 'G5', 'C6'):
        add_tone(b, 0.32, 0.64, note(n), 0.3, 0.01, BELL)
    add_tone(b, 0.32, 0.64, note('C4'), 0.3, 0.01, SOFT)
    save('win', b, 0.5)

    b = buf(0.22)
    add_tone(b, 0, 0.08, 600, 0.5, 0.002, SOFT, sweep_to=900)
    add_tone(b, 0.09, 0.1, 800, 0.5, 0.002, SOFT, sweep_to=1200)
    save('message', b, 0.4)

    b = buf(0.7)
    rnd = random.Random(9)
    for i in range(7):
        add_tone(b, i * 0.06 + rnd.uniform(0, 0.015), 0.25, rnd.uniform(2300, 3400), 0.35, 0.001, ((1, 1), (2.76, 0.3), (5.4, 0.1)))
    save('coins', b, 0.4)


def menu_music():
    """16 s calm loop: soft pad chords, a plucked arpeggio and a low bass, tails wrapped to the start."""
    L = 16.0
    b = buf(L)
    bar = 4.0
    chords = [('C4', 'E4', 'G4', 'C3'), ('A3', 'C4', 'E4', 'A2'), ('F3', 'A3', 'C4', 'F2'), ('G3', 'B3', 'D4', 'G2')]
    pad = ((1, 1.0), (2, 0.12), (1.003, 0.6))
    for i, (a, c, e, bass) in enumerate(chords):
        t0 = i * bar
        for n in (a, c, e):
            add_tone(b, t0, bar + 1.0, note(n), 0.16, 0.8, pad, wrap=True)
        add_tone(b, t0, bar + 0.5, note(bass), 0.28, 0.05, SOFT, wrap=True)
        pattern = [a, c, e, c, e, a, c, e]
        for k, n in enumerate(pattern):
            f = note(n) * 2
            add_tone(b, t0 + k * 0.5, 0.9, f, 0.13 if k % 2 == 0 else 0.09, 0.004, BELL, wrap=True)
    save('menu_music', b, 0.35, fade=False)


if __name__ == '__main__':
    effects()
    menu_music()
