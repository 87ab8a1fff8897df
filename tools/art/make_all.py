"""Regenerates every art file, the sounds and the review pictures. Run from anywhere:
python3 tools/art/make_all.py [--no-sounds] [--no-review]"""
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svg import ART, ROOT  # noqa: E402
import gen_ui, gen_match, gen_catalogue, gen_theme, gen_rewards  # noqa: E402,E401

if __name__ == '__main__':
    for sub in ('ui', 'match', 'dice', 'pawns', 'avatars', 'frames', 'chests', 'tables', 'store', 'emojis', 'flags', 'rewards'):
        shutil.rmtree(os.path.join(ART, sub), ignore_errors=True)
    gen_ui.main()
    gen_match.main()
    gen_catalogue.main()
    gen_rewards.main()
    gen_theme.main()
    if '--no-sounds' not in sys.argv:
        import gen_sounds
        gen_sounds.effects()
        gen_sounds.menu_music()
    if '--no-review' not in sys.argv and shutil.which('rsvg-convert'):
        import sheet, mockup
        sheet.sheet(os.path.join(ROOT, 'docs', 'art-sheet.png'), 120, 16,
                    ['ui', 'match', 'pawns', 'dice', 'avatars', 'frames', 'chests', 'tables', 'store', 'emojis', 'flags'], label=False)
        mockup.match()
        mockup.menu()
        mockup.popup()
