"""Writes the art and timelines of the panels: the backdrop looks, the level, help, information and
pause cards and their buttons (assets/art/panels/*.svg, assets/clips/<Card>.json).

    python3 docs/art/panels_art.py

The SVGs are plain files afterwards; this script only keeps their shared shapes, sizes and the
positions of the text fields that the clips lay over them in one place. Static words are drawn
into the art; words and figures that change at run time are text fields of the clips.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from fontmetrics import Font  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
ART = os.path.join(ROOT, 'assets', 'art', 'panels')
CLIPS = os.path.join(ROOT, 'assets', 'clips')
QB = Font('/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf')
QM = Font('/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf')

INK = '#2B2340'
PAPER_EDGE = '#E8D3A2'
GOLD = '#FFC23D'

# The round close button of every card sits at the top right of what a phone held upright still
# shows of the frame (x 64..576).
CLOSE_X = 488

SOFT = '<filter id="soft" x="-30%" y="-30%" width="160%" height="160%"><feGaussianBlur stdDeviation="5"/></filter>'


def svg(name, w, h, title, body, defs=''):
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <title>{title}</title>\n')
    if defs:
        text += f'  <defs>\n{defs}\n  </defs>\n'
    text += body.rstrip() + '\n</svg>\n'
    with open(os.path.join(ART, name), 'w') as f:
        f.write(text)


def clip(name, data):
    with open(os.path.join(CLIPS, name + '.json'), 'w') as f:
        f.write(json.dumps(data, indent=2) + '\n')


def esc(s):
    return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def words(x, y, s, size, fill=INK, anchor='start', bold=True, extra=''):
    family = 'font-family="Quicksand" font-weight="bold"' if bold else 'font-family="Quicksand Medium"'
    return (f'<text x="{x:.1f}" y="{y:.1f}" {family} font-size="{size}" fill="{fill}" '
            f'text-anchor="{anchor}"{extra}>{esc(s)}</text>')


def para(x, y, s, size, width, fill=INK, bold=False, spacing=1.18):
    """Left-aligned lines wrapped to `width`; y is the first baseline. Returns (svg, lines)."""
    font = QB if bold else QM
    lines = font.wrap(s, size, width)
    out = [words(x, y + i * size * spacing, line, size, fill, bold=bold) for i, line in enumerate(lines)]
    return '\n  '.join(out), len(lines)


def text_field(name, x, y, w, h, size, color=INK, align='center', min_size=14, valign='middle'):
    return {'name': name, 'text': {'font': 'Quicksand Bold', 'size': size, 'color': color, 'align': align,
                                   'valign': valign, 'width': w, 'height': h, 'wrap': False, 'shrink': True,
                                   'minSize': min_size, 'html': False}, 'x': x, 'y': y}


def hit(w, h, x=0, y=0):
    return {'name': 'hit', 'rect': {'width': w, 'height': h, 'color': '#000000'}, 'x': x, 'y': y, 'alpha': 0}


# --- shared pieces --------------------------------------------------------------------------------

def card(name, w, h, title):
    """A parchment card w x h (the paper itself), drawn with room for its shadow."""
    W, H = w + 24, h + 28
    defs = ('<linearGradient id="paper" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFCF3"/>'
            '<stop offset="0.55" stop-color="#FFF6E0"/><stop offset="1" stop-color="#F6E6C0"/></linearGradient>'
            '<radialGradient id="hl" cx="0.12" cy="0.05" r="0.7"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.85"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    # The soft shadow is drawn as a few widening rings, not blurred: a blur over a whole card
    # costs tens of milliseconds to rasterise.
    shadow = ''.join(f'<rect x="{12 - k}" y="{14 - k * 0.5}" width="{w + 2 * k}" height="{h + 2 * k}" rx="{28 + k}" '
                     f'fill="{INK}" fill-opacity="{a}"/>' for k, a in [(7, 0.04), (5, 0.05), (3, 0.07), (1, 0.09)])
    body = f'''{shadow}
  <rect x="12" y="8" width="{w}" height="{h}" rx="28" fill="url(#paper)" stroke="{PAPER_EDGE}" stroke-width="3"/>
  <rect x="12" y="8" width="{w}" height="{h}" rx="28" fill="url(#hl)"/>
  <rect x="26" y="22" width="{w - 28}" height="{h - 28}" rx="18" fill="none" stroke="{PAPER_EDGE}" stroke-width="1.5" stroke-dasharray="2 6" stroke-linecap="round"/>'''
    svg(name, W, H, title, body, defs)
    return W, H


def ribbon(name, w, label):
    """The blue title ribbon with folded tails; the label is drawn in."""
    H = 112
    band_top, band_h = 14, 70
    tail_w = 46
    defs = (SOFT + '<linearGradient id="band" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#5A7BE8"/>'
            '<stop offset="1" stop-color="#3A5BC7"/></linearGradient>'
            '<linearGradient id="tail" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#34509F"/>'
            '<stop offset="1" stop-color="#243A80"/></linearGradient>')
    t = band_top + 18
    b = band_top + band_h + 16
    left_tail = f'M4 {t} L{tail_w + 14} {t} L{tail_w + 14} {b} L4 {b} L20 {(t + b) / 2} Z'
    right_tail = f'M{w - 4} {t} L{w - tail_w - 14} {t} L{w - tail_w - 14} {b} L{w - 4} {b} L{w - 20} {(t + b) / 2} Z'
    x0, x1 = tail_w, w - tail_w
    band = (f'M{x0} {band_top} Q{w / 2} {band_top - 8} {x1} {band_top} L{x1} {band_top + band_h} '
            f'Q{w / 2} {band_top + band_h - 8} {x0} {band_top + band_h} Z')
    folds = (f'<path d="M{x0} {band_top + band_h} L{tail_w + 14} {b} L{tail_w + 14} {band_top + band_h} Z" fill="#1B2A6B"/>'
             f'<path d="M{x1} {band_top + band_h} L{w - tail_w - 14} {b} L{w - tail_w - 14} {band_top + band_h} Z" fill="#1B2A6B"/>')
    size = 38
    while QB.width(label, size) > x1 - x0 - 40 and size > 24:
        size -= 1
    cy = band_top + band_h / 2 + size * 0.35 - 4
    body = f'''<g transform="translate(0,6)" opacity="0.3" filter="url(#soft)" fill="{INK}"><path d="{band}"/></g>
  <path d="{left_tail}" fill="url(#tail)" stroke="#1B2A6B" stroke-width="2" stroke-linejoin="round"/>
  <path d="{right_tail}" fill="url(#tail)" stroke="#1B2A6B" stroke-width="2" stroke-linejoin="round"/>
  {folds}
  <path d="{band}" fill="url(#band)" stroke="{GOLD}" stroke-width="4" stroke-linejoin="round"/>
  <path d="M{x0 + 16} {band_top + 10} Q{w / 2} {band_top + 2} {x1 - 16} {band_top + 10}" fill="none" stroke="#FFFFFF" stroke-opacity="0.45" stroke-width="4" stroke-linecap="round"/>
  {words(w / 2, cy, label, size, '#FFFFFF', 'middle', extra=' letter-spacing="2" stroke="#1B2A6B" stroke-width="5" paint-order="stroke" stroke-linejoin="round"')}'''
    svg(name, w, H, f'title ribbon "{label}"', body, defs)
    return w, H


def close_button():
    defs = (SOFT + '<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FF8A8E"/>'
            '<stop offset="1" stop-color="#E5484D"/></linearGradient>'
            '<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.85"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient>')
    body = f'''<g transform="translate(0,6)" opacity="0.3" filter="url(#soft)" fill="{INK}"><circle cx="42" cy="42" r="32"/></g>
  <circle cx="42" cy="44" r="32" fill="#A52A33"/>
  <circle cx="42" cy="40" r="32" fill="url(#face)" stroke="#B8333A" stroke-width="3"/>
  <ellipse cx="35" cy="24" rx="17" ry="8" fill="url(#gloss)"/>
  <path d="M30 28 L54 52 M54 28 L30 52" stroke="#A52A33" stroke-width="11" stroke-linecap="round" transform="translate(0,2)" opacity="0.5"/>
  <path d="M30 28 L54 52 M54 28 L30 52" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round"/>'''
    svg('close_button.svg', 84, 84, 'round close button', body, defs)
    clip('PanelCloseButton', {'name': 'PanelCloseButton', 'fps': 30, 'frames': 1, 'size': [84, 84], 'stops': [1],
                              'children': [{'name': 'face', 'symbol': 'panels/close_button.svg', 'x': 0, 'y': 0},
                                           hit(84, 84)]})


def pill(name, w, h, title, icon='', label='', face=('#FFFFFF', '#EEF2FF'), edge='#9FB3FF', lip='#9FB3FF',
         label_x=None, label_color=INK):
    """A pill button in the answer style: white face, blue outline and a lip under it."""
    defs = (SOFT + f'<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{face[0]}"/>'
            f'<stop offset="1" stop-color="{face[1]}"/></linearGradient>'
            '<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.8"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient>')
    ph = h - 22
    r = ph / 2
    body = f'''<g transform="translate(0,6)" opacity="0.25" filter="url(#soft)" fill="{INK}"><rect x="8" y="9" width="{w - 16}" height="{ph}" rx="{r}"/></g>
  <rect x="8" y="10" width="{w - 16}" height="{ph}" rx="{r}" fill="{lip}"/>
  <rect x="8" y="4" width="{w - 16}" height="{ph}" rx="{r}" fill="url(#face)" stroke="{edge}" stroke-width="3"/>
  <rect x="{r}" y="8" width="{w - 2 * r}" height="{ph * 0.2:.1f}" rx="{ph * 0.1:.1f}" fill="url(#gloss)" fill-opacity="0.7"/>
  {icon}'''
    if label:
        size = 34
        lx = label_x if label_x is not None else w / 2
        body += '\n  ' + words(lx, 4 + ph / 2 + size * 0.36, label, size, label_color, 'middle',
                               extra=' letter-spacing="1.5"')
    svg(name, w, h, title, body, defs)


def star(cx, cy, r, fill=GOLD, stroke='#D9921A', sw=3):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.47
        pts.append(f'{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}')
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"/>'


def clock_icon(cx, cy, r, color):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#FFFFFF" stroke="{color}" stroke-width="3.5"/>'
            f'<path d="M{cx} {cy - r * 0.55} L{cx} {cy} L{cx + r * 0.45} {cy + r * 0.25}" fill="none" stroke="{color}" '
            f'stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<rect x="{cx - 4}" y="{cy - r - 6}" width="8" height="6" rx="2" fill="{color}"/>')


# --- the backdrop ---------------------------------------------------------------------------------

def backdrop():
    W, H = 640, 1136
    dim = f'<rect width="{W}" height="{H}" fill="#0B1030" fill-opacity="0.7"/>'
    vignette = ('<radialGradient id="vig" cx="0.5" cy="0.45" r="0.75"><stop offset="0.55" stop-color="#0B1030" stop-opacity="0"/>'
                '<stop offset="1" stop-color="#0B1030" stop-opacity="0.45"/></radialGradient>')
    looks = {
        'level': ('warm glow behind the level card',
                  '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#FFC23D" stop-opacity="0.32"/>'
                  '<stop offset="0.6" stop-color="#FFC23D" stop-opacity="0.08"/><stop offset="1" stop-color="#FFC23D" stop-opacity="0"/></radialGradient>',
                  '<ellipse cx="320" cy="560" rx="420" ry="520" fill="url(#glow)"/>'),
        'end': ('golden light from above for the end screen',
                '<radialGradient id="glow" cx="0.5" cy="0" r="0.9"><stop offset="0" stop-color="#FFE08A" stop-opacity="0.45"/>'
                '<stop offset="0.5" stop-color="#FFC23D" stop-opacity="0.12"/><stop offset="1" stop-color="#FFC23D" stop-opacity="0"/></radialGradient>',
                '<rect width="640" height="1136" fill="url(#glow)"/>'),
        'menu': ('plain dimmed backdrop for help, information and pause', '', ''),
        'alert': ('darker dim for notifications', '', '<rect width="640" height="1136" fill="#0B1030" fill-opacity="0.25"/>'),
    }
    for look, (title, extra_defs, extra) in looks.items():
        body = f'{dim}\n  {extra}\n  <rect width="{W}" height="{H}" fill="url(#vig)"/>'
        svg(f'backdrop_{look}.svg', W, H, f'panel backdrop, look "{look}": {title}', body, vignette + extra_defs)
    clip('PanelBGView', {
        'name': 'PanelBGView', 'fps': 30, 'frames': 4, 'size': [640, 1136],
        'labels': {'level': 1, 'end': 2, 'menu': 3, 'alert': 4}, 'stops': [1, 2, 3, 4],
        'children': [{'name': f'look_{look}', 'symbol': f'panels/backdrop_{look}.svg', 'x': 0, 'y': 0, 'frames': [i, i]}
                     for i, look in enumerate(['level', 'end', 'menu', 'alert'], start=1)]})


# --- the level card -------------------------------------------------------------------------------

LEVELS = [
    ('easy', 'EASY', ('#9BE07F', '#3FBF6A'), '#2E9E55', '#23804A', 1),
    ('med', 'MEDIUM', ('#FFD978', '#FFA928'), '#D88A0C', '#B8700A', 2),
    ('hard', 'HARD', ('#FF9094', '#E5484D'), '#B8333A', '#962A31', 3),
]
CHOICE_W, CHOICE_H = 500, 196


def level_choice(level, name, face, edge, dark, stars):
    w, h = CHOICE_W, CHOICE_H
    defs = (SOFT + f'<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{face[0]}"/>'
            f'<stop offset="1" stop-color="{face[1]}"/></linearGradient>'
            '<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.55"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient>')
    fh = h - 24
    # The medallion carries one, two or three stars.
    mx, my, mr = 96, 4 + fh / 2, 62
    star_r = {1: [(0, 0, 34)], 2: [(-20, 4, 24), (20, -4, 24)], 3: [(-26, 10, 19), (0, -14, 21), (26, 10, 19)]}[stars]
    star_svg = ''.join(star(mx + dx, my + dy, r) for dx, dy, r in star_r)
    chip1 = f'<rect x="178" y="104" width="150" height="52" rx="26" fill="#FFFFFF" fill-opacity="0.92"/>'
    chip2 = f'<rect x="338" y="104" width="146" height="52" rx="26" fill="#FFFFFF" fill-opacity="0.92"/>'
    body = f'''<g transform="translate(0,7)" opacity="0.3" filter="url(#soft)" fill="{INK}"><rect x="6" y="6" width="{w - 12}" height="{fh}" rx="30"/></g>
  <rect x="6" y="12" width="{w - 12}" height="{fh}" rx="30" fill="{dark}"/>
  <rect x="6" y="4" width="{w - 12}" height="{fh}" rx="30" fill="url(#face)" stroke="{edge}" stroke-width="4"/>
  <rect x="36" y="10" width="{w - 72}" height="{fh * 0.34:.1f}" rx="{fh * 0.17:.1f}" fill="url(#gloss)"/>
  <circle cx="{mx}" cy="{my + 4}" r="{mr}" fill="{dark}" fill-opacity="0.55"/>
  <circle cx="{mx}" cy="{my}" r="{mr}" fill="#FFFFFF" stroke="{edge}" stroke-width="4"/>
  <circle cx="{mx}" cy="{my}" r="{mr - 9}" fill="{face[0]}" fill-opacity="0.25"/>
  {star_svg}
  {words(180, 82, name, 52, '#FFFFFF', extra=f' letter-spacing="2" stroke="{dark}" stroke-width="7" paint-order="stroke" stroke-linejoin="round"')}
  {chip1}
  {chip2}
  {star(204, 130, 15)}
  {clock_icon(362, 131, 14, edge)}'''
    svg(f'level_{level}.svg', w, h, f'level choice "{name}"', body, defs)


def level_card():
    for args in LEVELS:
        level_choice(*args)
    clip('LevelChoice', {
        'name': 'LevelChoice', 'fps': 30, 'frames': 3, 'size': [CHOICE_W, CHOICE_H],
        'labels': {'easy': 1, 'med': 2, 'hard': 3}, 'stops': [1, 2, 3],
        'children': [{'name': f'face_{lv[0]}', 'symbol': f'panels/level_{lv[0]}.svg', 'x': 0, 'y': 0, 'frames': [i, i]}
                     for i, lv in enumerate(LEVELS, start=1)] + [
            text_field('points_txt', 222, 110, 102, 40, 23, min_size=14),
            text_field('time_txt', 380, 110, 100, 40, 23, min_size=14),
            hit(CHOICE_W - 12, CHOICE_H - 20, 6, 4)]})
    cw, ch = 552, 786
    card('card_level.svg', cw, ch, 'parchment card of the level choice')
    rw, _ = ribbon('ribbon_level.svg', 470, 'CHOOSE A LEVEL')
    sub = words(cw / 2 + 12, 118, 'How fast can you answer?', 28, '#6B5B3E', 'middle', bold=False)
    svg('level_subtitle.svg', cw + 24, 150, 'level card subtitle', sub)
    card_x, card_y = 320 - (cw + 24) / 2, 178
    children = [
        {'name': 'card', 'symbol': 'panels/card_level.svg', 'x': card_x, 'y': card_y},
        {'name': 'subtitle', 'symbol': 'panels/level_subtitle.svg', 'x': card_x, 'y': card_y},
        {'name': 'ribbon', 'symbol': 'panels/ribbon_level.svg', 'x': 320 - rw / 2, 'y': card_y - 50},
        text_field('level_txt', 70, card_y + 140, 500, 40, 26, color='#6B5B3E', min_size=16),
    ]
    y = card_y + 184
    for level, *_ in LEVELS:
        children.append({'name': f'{level}_btn', 'clip': 'LevelChoice', 'x': 320 - CHOICE_W / 2, 'y': y})
        y += CHOICE_H + 14
    clip('LevelPanelView', {'name': 'LevelPanelView', 'fps': 30, 'frames': 1, 'size': [640, 1136], 'stops': [1],
                            'children': children})


# --- the help card --------------------------------------------------------------------------------

def help_card():
    # Everything a player reads stays inside x 64..576 of the frame, which a phone held upright shows.
    cw, ch = 536, 980
    card('card_help.svg', cw, ch, 'parchment card of the help')
    rw, _ = ribbon('ribbon_help.svg', 430, 'HOW TO PLAY')
    card_x, card_y = 320 - (cw + 24) / 2, 86
    # Everything below is drawn in card coordinates (the card's SVG origin).
    L = 40          # left edge of the content inside the card
    R = cw - 8      # right edge
    TX = L + 204    # where the words of the first rows begin
    parts = []
    icons = []      # symbols placed by the clip, in card coordinates
    fields = []

    def heading(y, label, color='#3A5BC7'):
        parts.append(words(L, y, label, 25, color, extra=' letter-spacing="1.5"'))
        tw = QB.width(label, 25) + 1.5 * len(label)
        parts.append(f'<path d="M{L + tw + 14} {y - 9} L{R - 10} {y - 9}" stroke="{PAPER_EDGE}" stroke-width="3" stroke-linecap="round"/>')

    def lines(x, y, text, size, width, fill=INK, bold=False):
        t, n = para(x, y, text, size, width, fill=fill, bold=bold, spacing=1.22)
        parts.append(t)
        return n

    # 1. Answering: a little question board, a finger on the right answer and the time bar.
    y = 100
    heading(y, '1  ANSWER')
    bx, by = L, y + 20
    parts.append(f'''<g>
    <rect x="{bx}" y="{by + 4}" width="188" height="112" rx="16" fill="#0E1748"/>
    <rect x="{bx}" y="{by}" width="188" height="112" rx="16" fill="#1B2A6B"/>
    <rect x="{bx + 12}" y="{by + 12}" width="164" height="8" rx="4" fill="#FFFFFF" fill-opacity="0.25"/>
    <rect x="{bx + 12}" y="{by + 12}" width="104" height="8" rx="4" fill="#81CF6B"/>
    <rect x="{bx + 14}" y="{by + 30}" width="160" height="22" rx="11" fill="#FFFFFF"/>
    <rect x="{bx + 14}" y="{by + 58}" width="160" height="22" rx="11" fill="#3FBF6A"/>
    <path d="M{bx + 82} {by + 69} l6 6 l12 -12" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>
    <rect x="{bx + 14}" y="{by + 86}" width="160" height="18" rx="9" fill="#FFFFFF" fill-opacity="0.85"/>
    <g transform="translate({bx + 146},{by + 68})">
      <path d="M6 0 C6 -4 12 -4 12 0 L12 14 L14 6 C15 2 21 3 20 8 L20 10 C21 6 27 7 26 12 L26 14 C27 10 33 11 32 16 L30 34 C29 40 25 44 18 44 L12 44 C7 44 4 41 2 36 L-6 20 C-8 16 -3 12 1 16 L6 22 Z" fill="#FFE3C4" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>
    </g>
  </g>''')
    lines(TX, y + 62, 'Tap the right answer before the time runs out.', 23, R - TX)

    # 2. Lives.
    y += 156
    heading(y, '2  LIVES')
    for i in range(4):
        icons.append({'name': f'heart_{i + 1}', 'symbol': 'game/heart_full.svg', 'x': L + i * 46, 'y': y + 22})
    lines(TX, y + 40, 'A wrong answer, or none in time, costs a heart.', 23, R - TX)

    # 3. Points and gems.
    y += 106
    heading(y, '3  POINTS')
    gap = 12
    chip_w = (R - L - 2 * gap) / 3
    for i, (level, name, face, edge, dark, _) in enumerate(LEVELS):
        cx = L + i * (chip_w + gap)
        cy = y + 20
        parts.append(f'<rect x="{cx}" y="{cy + 5}" width="{chip_w}" height="58" rx="20" fill="{dark}"/>'
                     f'<rect x="{cx}" y="{cy}" width="{chip_w}" height="58" rx="20" fill="{face[1]}" stroke="{edge}" stroke-width="3"/>')
        parts.append(words(cx + 16, cy + 37, name, 20, '#FFFFFF', extra=f' stroke="{dark}" stroke-width="4" paint-order="stroke"'))
        nw = QB.width(name, 20)
        fields.append(text_field(f'{level}_points_txt', cx + 16 + nw + 4, cy + 9, chip_w - nw - 30, 40, 28,
                                 color='#FFFFFF', align='right', min_size=16))
    icons.append({'name': 'gem', 'symbol': 'common/gem.svg', 'x': L, 'y': y + 90, 'scaleX': 0.7, 'scaleY': 0.7})
    lines(L + 56, y + 116, 'Every right answer wins a gem, too.', 25, R - L - 64)

    # 4. Lifelines, two by two: what each does, and how many right answers open it.
    y += 150
    heading(y, '4  LIFELINES')
    cells = [
        ('bible', 'lifelines/icon_bible.svg', 'BIBLE', 'Read the verse', None),
        ('shock', 'lifelines/icon_shock.svg', 'SHOCK', 'Burn a wrong one', 'shock'),
        ('freeze', 'lifelines/icon_freeze.svg', 'FREEZE', 'Stop the clock', 'freeze'),
        ('call', 'lifelines/icon_call.svg', 'GUESS', 'Zibbo tells you', 'call'),
    ]
    cell_w, cell_h = (R - L - 14) / 2, 132
    for n, (key, icon, name, what, unlock) in enumerate(cells):
        cx = L + (n % 2) * (cell_w + 14)
        cy = y + 22 + (n // 2) * (cell_h + 12)
        parts.append(f'<rect x="{cx}" y="{cy}" width="{cell_w}" height="{cell_h}" rx="20" fill="#FFFFFF" fill-opacity="0.6" stroke="{PAPER_EDGE}" stroke-width="2"/>')
        parts.append(f'<rect x="{cx + 12}" y="{cy + 16}" width="72" height="72" rx="18" fill="#2B46A8"/>'
                     f'<rect x="{cx + 12}" y="{cy + 12}" width="72" height="72" rx="18" fill="#3A5BC7" stroke="#1B2A6B" stroke-width="2"/>')
        icons.append({'name': f'icon_{key}', 'symbol': icon, 'x': cx + 18, 'y': cy + 18, 'scaleX': 0.75, 'scaleY': 0.75})
        parts.append(words(cx + 96, cy + 38, name, 23, '#3A5BC7', extra=' letter-spacing="1"'))
        lines(cx + 94, cy + 64, what, 16.5, cell_w - 96)
        bx, bw = cx + 12, cell_w - 24
        by = cy + 88
        if unlock:
            parts.append(f'<rect x="{bx}" y="{by}" width="{bw}" height="38" rx="19" fill="#FFF6E0" stroke="{PAPER_EDGE}" stroke-width="2"/>')
            icons.append({'name': f'lock_{key}', 'symbol': 'lifelines/lock_padlock.svg', 'x': bx + 4, 'y': by + 2,
                          'scaleX': 0.65, 'scaleY': 0.65})
            fields.append(text_field(f'{key}_unlock_txt', bx + 40, by + 3, 38, 32, 24, color=INK, min_size=14))
            parts.append(words(bx + 82, by + 26, 'right answers', 17, '#6B5B3E', bold=False))
        else:
            parts.append(f'<rect x="{bx}" y="{by}" width="{bw}" height="38" rx="19" fill="#81CF6B" stroke="#3FBF6A" stroke-width="2"/>')
            parts.append(words(bx + bw / 2, by + 27, 'READY FROM THE START', 16, '#FFFFFF', 'middle',
                               extra=' letter-spacing="0.5" stroke="#2E9E55" stroke-width="3.5" paint-order="stroke"'))
    y += 22 + 2 * cell_h + 12
    lines(L, y + 30, 'Locked lifelines open one after another. Each use costs a credit; the shop sells more.',
          19, R - L - 16, fill='#6B5B3E')
    # 5. The keys of a keyboard, two rows of key caps under the lifelines.
    keys_y = y + 30 + 19 * 1.22 + 16
    rows = [[(['1', '4'], 'answer'), (['B', 'S', 'F', 'C'], 'lifelines'), (['M'], 'mute')],
            [(['Enter'], 'OK'), (['Esc'], 'close or pause'), (['F11'], 'full screen')],
            [(['H'], 'help'), (['I'], 'info'), (['R'], 'review'), (['<', '>'], 'pages')]]
    cap_h, cap_size, label_size = 27, 15, 16

    def key_cap(x, top, label):
        w = max(27, QB.width(label, cap_size) + 16)
        parts.append(f'<rect x="{x:.1f}" y="{top + 3}" width="{w:.1f}" height="{cap_h}" rx="7" fill="#9FB3FF"/>'
                     f'<rect x="{x:.1f}" y="{top}" width="{w:.1f}" height="{cap_h}" rx="7" fill="#FFFFFF" stroke="#9FB3FF" stroke-width="2"/>')
        if label in ('<', '>'):
            # The arrow keys: an arrow drawn on the cap (the type has no arrow of its own).
            sx = -1 if label == '<' else 1
            cx, cy = x + w / 2, top + cap_h / 2
            parts.append(f'<path transform="translate({cx:.1f},{cy:.1f}) scale({sx},1)" d="M-6 0 L6 0 M1 -5 L6 0 L1 5" '
                         'fill="none" stroke="#3A5BC7" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>')
        else:
            parts.append(words(x + w / 2, top + cap_h / 2 + cap_size * 0.36, label, cap_size, '#3A5BC7', 'middle'))
        return w

    def item_width(caps, label):
        w = sum(max(27, QB.width(c, cap_size) + 16) for c in caps) + 5 * (len(caps) - 1)
        if caps == ['1', '4']:
            w += QM.width('-', label_size) + 6
        return w + 6 + QM.width(label, label_size)

    # Each row spread over the card's width.
    for r, row in enumerate(rows):
        top = keys_y + r * (cap_h + 6)
        columns = [item_width(caps, label) for caps, label in row]
        gap = (R - L - 8 - sum(columns)) / (len(columns) - 1)
        x = L
        for (caps, label), col in zip(row, columns):
            cx = x
            for n, c in enumerate(caps):
                if n:
                    if caps == ['1', '4']:
                        parts.append(words(cx + 3, top + cap_h / 2 + label_size * 0.36, '-', label_size, '#6B5B3E', bold=False))
                        cx += QM.width('-', label_size) + 6
                    else:
                        cx += 5
                cx += key_cap(cx, top, c)
            parts.append(words(cx + 6, top + cap_h / 2 + label_size * 0.36, label, label_size, '#6B5B3E', bold=False))
            x += col + gap
    svg('help_content.svg', cw + 24, ch + 28, 'help card: pictures and words', '\n  '.join(parts))

    def at(o):
        o = dict(o)
        o['x'] = round(o['x'] + card_x, 1)
        o['y'] = round(o['y'] + card_y, 1)
        return o

    children = [{'name': 'card', 'symbol': 'panels/card_help.svg', 'x': card_x, 'y': card_y},
                {'name': 'content', 'symbol': 'panels/help_content.svg', 'x': card_x, 'y': card_y}]
    children += [at(o) for o in icons] + [at(o) for o in fields]
    children += [{'name': 'ribbon', 'symbol': 'panels/ribbon_help.svg', 'x': 320 - rw / 2, 'y': card_y - 46},
                 {'name': 'close_btn', 'clip': 'PanelCloseButton', 'x': CLOSE_X, 'y': card_y - 26}]
    clip('HelpPanelView', {'name': 'HelpPanelView', 'fps': 30, 'frames': 1, 'size': [640, 1136], 'stops': [1],
                           'children': children})


# --- the information card -------------------------------------------------------------------------

def info_card():
    cw, ch = 552, 800
    card('card_info.svg', cw, ch, 'parchment card of the information')
    rw, _ = ribbon('ribbon_info.svg', 450, 'INFORMATION')
    card_x, card_y = 320 - (cw + 24) / 2, 176
    # The version line: a label drawn here, the number a text field.
    label = words(cw / 2 + 4, 296, 'VERSION', 22, '#6B5B3E', 'end', extra=' letter-spacing="2"')
    svg('info_words.svg', cw + 24, 330, 'information card: the version label', label)
    restart = ('<g transform="translate(62,43)"><circle r="25" fill="#E6ECFF"/>'
               '<path d="M13 -7 A15 15 0 1 0 14 6" fill="none" stroke="#3A5BC7" stroke-width="5.5" stroke-linecap="round"/>'
               '<path d="M17 -17 L14 -5 L3 -9" fill="none" stroke="#3A5BC7" stroke-width="5.5" '
               'stroke-linecap="round" stroke-linejoin="round"/></g>')
    pill('info_main_button.svg', 480, 108, 'information card: main button (restart)', icon=restart)
    arrow = ('<g transform="translate(428,33)"><circle r="17" fill="#FFFFFF" stroke="#C9A96A" stroke-width="2.5"/>'
             '<path d="M-6 6 L6 -6 M-3 -6 L6 -6 L6 3" fill="none" stroke="#8A6A2E" stroke-width="3.5" '
             'stroke-linecap="round" stroke-linejoin="round"/></g>')
    pill('info_link_button.svg', 480, 86, 'information card: link button', icon=arrow,
         face=('#FFF9EC', '#F6E8C6'), edge='#D9BF86', lip='#D9BF86')
    clip('InfoMainButton', {'name': 'InfoMainButton', 'fps': 30, 'frames': 1, 'size': [480, 108], 'stops': [1],
                            'children': [{'name': 'face', 'symbol': 'panels/info_main_button.svg', 'x': 0, 'y': 0},
                                         text_field('btn_txt', 100, 12, 340, 62, 32, min_size=18),
                                         hit(464, 86, 8, 4)]})
    clip('InfoLinkButton', {'name': 'InfoLinkButton', 'fps': 30, 'frames': 1, 'size': [480, 86], 'stops': [1],
                            'children': [{'name': 'face', 'symbol': 'panels/info_link_button.svg', 'x': 0, 'y': 0},
                                         text_field('btn_txt', 44, 10, 350, 48, 26, color='#5A4420', min_size=16),
                                         hit(464, 64, 8, 4)]})
    children = [
        {'name': 'card', 'symbol': 'panels/card_info.svg', 'x': card_x, 'y': card_y},
        {'name': 'logo', 'symbol': 'title/logo.svg', 'x': 320 - 140, 'y': card_y + 66, 'scaleX': 0.5, 'scaleY': 0.5},
        {'name': 'words', 'symbol': 'panels/info_words.svg', 'x': card_x, 'y': card_y},
        text_field('game_version_txt', 332, card_y + 272, 200, 32, 24, color=INK, align='left', min_size=14),
        {'name': 'quit_btn', 'clip': 'InfoMainButton', 'x': 80, 'y': card_y + 330},
    ]
    y = card_y + 456
    for name in ['parent_btn', 'contact_btn', 'terms_btn', 'privacy_btn']:
        children.append({'name': name, 'clip': 'InfoLinkButton', 'x': 80, 'y': y})
        y += 84
    children += [{'name': 'ribbon', 'symbol': 'panels/ribbon_info.svg', 'x': 320 - rw / 2, 'y': card_y - 48},
                 {'name': 'close_btn', 'clip': 'PanelCloseButton', 'x': CLOSE_X, 'y': card_y - 24}]
    clip('InfoPanelView', {'name': 'InfoPanelView', 'fps': 30, 'frames': 1, 'size': [640, 1136], 'stops': [1],
                           'children': children})


# --- the pause card -------------------------------------------------------------------------------

def pause_card():
    cw, ch = 520, 600
    card('card_pause.svg', cw, ch, 'parchment card of the pause')
    rw, _ = ribbon('ribbon_pause.svg', 380, 'PAUSED')
    card_x, card_y = 320 - (cw + 24) / 2, 270
    # Clear of the close button above them.
    zz = (words(cw - 116, 176, 'z', 34, '#9FB3FF') + words(cw - 90, 146, 'z', 42, '#7E95E8') +
          words(cw - 60, 112, 'z', 52, '#5A7BE8'))
    line = words(cw / 2 + 12, 438, 'Zibbo keeps your place.', 28, INK, 'middle')
    line2 = words(cw / 2 + 12, 474, 'The clock waits until you come back.', 22, '#6B5B3E', 'middle', bold=False)
    svg('pause_words.svg', cw + 24, ch + 28, 'pause card: words', '\n  '.join([zz, line, line2]))
    play = ('<g transform="translate(78,43)"><circle r="24" fill="#3FBF6A"/>'
            '<path d="M-7 -12 L13 0 L-7 12 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="4" stroke-linejoin="round"/></g>')
    pill('pause_resume_button.svg', 440, 108, 'pause card: resume button', icon=play, label='RESUME', label_x=246)
    clip('PauseResumeButton', {'name': 'PauseResumeButton', 'fps': 30, 'frames': 1, 'size': [440, 108], 'stops': [1],
                               'children': [{'name': 'face', 'symbol': 'panels/pause_resume_button.svg', 'x': 0, 'y': 0},
                                            hit(424, 86, 8, 4)]})
    children = [
        {'name': 'card', 'symbol': 'panels/card_pause.svg', 'x': card_x, 'y': card_y},
        {'name': 'zibbo', 'symbol': 'zibbo/zibbo_full.svg', 'x': 320 - 104, 'y': card_y + 56, 'scaleX': 0.8, 'scaleY': 0.8},
        {'name': 'words', 'symbol': 'panels/pause_words.svg', 'x': card_x, 'y': card_y},
        {'name': 'pause_btn', 'clip': 'PauseResumeButton', 'x': 100, 'y': card_y + 500},
        {'name': 'ribbon', 'symbol': 'panels/ribbon_pause.svg', 'x': 320 - rw / 2, 'y': card_y - 48},
        {'name': 'close_btn', 'clip': 'PanelCloseButton', 'x': CLOSE_X, 'y': card_y - 24},
    ]
    clip('PausePanelView', {'name': 'PausePanelView', 'fps': 30, 'frames': 1, 'size': [640, 1136], 'stops': [1],
                            'children': children})


if __name__ == '__main__':
    os.makedirs(ART, exist_ok=True)
    close_button()
    backdrop()
    level_card()
    help_card()
    info_card()
    pause_card()
    print('panels art written to', ART)
