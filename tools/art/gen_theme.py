"""Writes assets/art/theme.json from the palette (colours) and the chosen fonts."""
import json
import os

from svg import ART
from palette import COLORS

FONTS = {
    'display': 'League Spartan:bold',
    'displayHeavy': 'League Spartan:extrabold',
    'text': 'Lato:regular',
    'textBold': 'Lato:bold',
    'textBlack': 'Lato:black',
}

def main():
    theme = {
        'comment': 'Palette and fonts of the game. Colours are #rrggbb; fonts are fontconfig patterns, from the Debian packages '
                   'fonts-league-spartan (display) and fonts-lato (text).',
        'colors': COLORS,
        'fonts': FONTS,
        'fontPackages': ['fonts-league-spartan', 'fonts-lato'],
    }
    with open(os.path.join(ART, 'theme.json'), 'w') as f:
        json.dump(theme, f, indent=1)
        f.write('\n')


if __name__ == '__main__':
    main()
