"""The game's palette: one source for the SVGs and for assets/art/theme.json."""

COLORS = {
    # backgrounds, deepest first
    'bgDeep': '#120c35',
    'bgMid': '#241a66',
    'bgLight': '#3d2c9e',
    'bgGlow': '#6a4fe0',
    # accent (coins, highlights, headers)
    'accent': '#ffc83d',
    'accentLight': '#ffe48a',
    'accentDark': '#e08a1e',
    # seat colours
    'red': '#e8403f',
    'redLight': '#ff7a6b',
    'redDark': '#a81e2c',
    'blue': '#2f86f0',
    'blueLight': '#6ab6ff',
    'blueDark': '#1a4fb3',
    'yellow': '#f8c31d',
    'yellowLight': '#ffe168',
    'yellowDark': '#c98a08',
    'green': '#2fb75b',
    'greenLight': '#6ee08a',
    'greenDark': '#17803a',
    # text
    'textLight': '#ffffff',
    'textMuted': '#b8b0e8',
    'textDark': '#2e2158',
    'textGold': '#ffd75e',
    'textOnLight': '#4a3b7c',
    # panels and popups
    'panel': '#2c2078',
    'panelLight': '#3e2f9a',
    'panelRim': '#7a66e6',
    'popupBody': '#f6f2ff',
    'popupInner': '#e6def9',
    'popupRim': '#ffc83d',
    'headerTop': '#9b6cff',
    'headerBottom': '#5b33d6',
    # buttons
    'primaryTop': '#7be35a',
    'primary': '#3cb83a',
    'primaryDark': '#1f7d2a',
    'secondaryTop': '#6cc0ff',
    'secondary': '#2f7ee8',
    'secondaryDark': '#1a4aa6',
    'dangerTop': '#ff8378',
    'danger': '#e8403f',
    'dangerDark': '#9c1f2b',
    'disabled': '#8c86a8',
    # states
    'success': '#3cd070',
    'warning': '#ffb020',
    'error': '#ff4d5a',
    'shadow': '#0a0620',
    # board
    'boardSquare': '#ffffff',
    'boardLine': '#c9c2e0',
    'boardFrame': '#2a1f6e',
    'star': '#b9b0d8',
}

SEATS = ['red', 'blue', 'yellow', 'green']


def seat(c):
    return COLORS[c], COLORS[c + 'Light'], COLORS[c + 'Dark']
