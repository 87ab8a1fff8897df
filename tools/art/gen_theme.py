"""Writes assets/art/theme.json from the palette (colours) and the chosen font files."""
import json
import os

from svg import ART
from palette import COLORS

FONTS = {
    'display': '/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf',
    'displayHeavy': '/usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf',
    'text': '/usr/share/fonts/truetype/lato/Lato-Regular.ttf',
    'textBold': '/usr/share/fonts/truetype/lato/Lato-Bold.ttf',
    'textBlack': '/usr/share/fonts/truetype/lato/Lato-Black.ttf',
}

def main():
    theme = {
        'comment': 'Palette and fonts of the game. Colours are #rrggbb; fonts are absolute paths from the Debian packages '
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
