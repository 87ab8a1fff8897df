"""Review sheets: inline many of the art files into one SVG and rasterise it with rsvg-convert.

Usage: python3 tools/art/sheet.py OUT.png TILE COLUMNS FILE_OR_DIR...   (paths below assets/art)
Only for checking the art by eye; the game never reads these sheets.
"""
import os
import re
import subprocess
import sys

from svg import ART


def inline(rel, x, y, w, h):
    src = open(os.path.join(ART, rel)).read()
    src = re.sub(r'<\?xml[^>]*\?>', '', src)
    m = re.search(r'<svg[^>]*viewBox="([^"]+)"[^>]*>', src)
    vb = m.group(1)
    inner = src[m.end():src.rindex('</svg>')]
    return '<svg x="%d" y="%d" width="%d" height="%d" viewBox="%s" preserveAspectRatio="xMidYMid meet">%s</svg>' % (x, y, w, h, vb, inner)


def expand(items):
    out = []
    for it in items:
        p = os.path.join(ART, it)
        if os.path.isdir(p):
            for root, _, files in sorted(os.walk(p)):
                for f in sorted(files):
                    if f.endswith('.svg'):
                        out.append(os.path.relpath(os.path.join(root, f), ART))
        else:
            out.append(it)
    return out


def sheet(out_png, tile, cols, items, bg='#241a66', label=True):
    files = expand(items)
    pad = 10
    lab = 22 if label else 0
    rows = (len(files) + cols - 1) // cols
    W = cols * (tile + pad) + pad
    H = rows * (tile + pad + lab) + pad
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (W, H, W, H),
             '<rect width="%d" height="%d" fill="%s"/>' % (W, H, bg)]
    for i, f in enumerate(files):
        x = pad + (i % cols) * (tile + pad)
        y = pad + (i // cols) * (tile + pad + lab)
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#ffffff" fill-opacity="0.05"/>' % (x, y, tile, tile))
        parts.append(inline(f, x, y, tile, tile))
        if label:
            parts.append('<text x="%d" y="%d" font-family="Lato" font-size="13" fill="#d8d2ff" text-anchor="middle">%s</text>' % (
                x + tile // 2, y + tile + 16, f.replace('.svg', '')[-34:]))
    parts.append('</svg>')
    tmp = out_png + '.svg'
    open(tmp, 'w').write('\n'.join(parts))
    subprocess.check_call(['rsvg-convert', tmp, '-o', out_png])
    os.remove(tmp)


if __name__ == '__main__':
    sheet(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:])
