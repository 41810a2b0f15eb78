"""Writes the art and timelines of the review card and of the end screen's shop and review buttons
(assets/art/review/*.svg, assets/art/end/shop.svg, end/review*.svg, assets/clips/Review*.json,
EndShop.json, EndReview.json).

    python3 docs/art/review_art.py

The card is the parchment card of the panels on the dimmed backdrop: the question, the answer
the player gave and the right one, the reference and the verse, one missed question a page,
with Back, Done and Next at its foot. Everything a player reads or taps stays inside x 80..560,
which a phone held upright still shows.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import panels_art as pa  # noqa: E402
from panels_art import INK, GOLD, PAPER_EDGE, SOFT, QB, words, hit, text_field  # noqa: E402

ROOT = pa.ROOT
REVIEW = os.path.join(ROOT, 'assets', 'art', 'review')
END = os.path.join(ROOT, 'assets', 'art', 'end')

RED, RED_DARK, GREEN, GREEN_DARK, BLUE, BLUE_DARK = '#E5484D', '#B8333A', '#3FBF6A', '#2A9152', '#3A5BC7', '#1B2A6B'
BROWN = '#6B5B3E'

# The card's paper, in design-frame coordinates.
CARD_X, CARD_Y, CARD_W, CARD_H = 68, 150, 480, 860
ROW_L, ROW_R = 100, 540


def to(folder):
    pa.ART = folder


def field(name, x, y, w, h, size, color=INK, font='Quicksand Bold', min_size=14, wrap=True, align='center',
          html=False, spacing=None):
    t = {'font': font, 'size': size, 'color': color, 'align': align, 'valign': 'middle', 'width': w, 'height': h,
         'wrap': wrap, 'shrink': True, 'minSize': min_size}
    if spacing:
        t['lineSpacing'] = spacing
    t['html'] = html
    return {'name': name, 'text': t, 'x': x, 'y': y}


# --- the card ---------------------------------------------------------------------------------------

def answer_row(y, label, fill, edge, dark, mark):
    """A labelled answer box: the label above, a tinted rounded box with a round mark at its left."""
    cx, cy = ROW_L + 30, y + 24 + 40
    return f'''{words(ROW_L + 4, y + 14, label, 20, dark, extra=' letter-spacing="1.5"')}
  <rect x="{ROW_L}" y="{y + 26}" width="{ROW_R - ROW_L}" height="80" rx="24" fill="{dark}" fill-opacity="0.25"/>
  <rect x="{ROW_L}" y="{y + 22}" width="{ROW_R - ROW_L}" height="80" rx="24" fill="{fill}" stroke="{edge}" stroke-width="3"/>
  <circle cx="{cx}" cy="{cy - 2}" r="18" fill="{edge}"/>
  {mark(cx, cy - 2)}'''


def cross(cx, cy):
    return (f'<path d="M{cx - 7} {cy - 7} L{cx + 7} {cy + 7} M{cx + 7} {cy - 7} L{cx - 7} {cy + 7}" stroke="#FFFFFF" '
            'stroke-width="5" stroke-linecap="round"/>')


def tick(cx, cy):
    return (f'<path d="M{cx - 8} {cy + 1} L{cx - 2} {cy + 7} L{cx + 9} {cy - 6}" fill="none" stroke="#FFFFFF" '
            'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>')


def book(cx, cy, s=1.0):
    """A small open book, the game's Bible mark."""
    return (f'<g transform="translate({cx},{cy}) scale({s})">'
            f'<path d="M-20 -11 Q-10 -15 0 -9 L0 13 Q-10 7 -20 11 Z" fill="#FFFFFF" stroke="{BLUE}" stroke-width="2.5" stroke-linejoin="round"/>'
            f'<path d="M20 -11 Q10 -15 0 -9 L0 13 Q10 7 20 11 Z" fill="#FFFFFF" stroke="{BLUE}" stroke-width="2.5" stroke-linejoin="round"/>'
            f'<path d="M-15 -4 L-5 -2 M-15 2 L-5 4 M15 -4 L5 -2 M15 2 L5 4" stroke="#9FB3FF" stroke-width="1.6" stroke-linecap="round"/></g>')


def card_words():
    """What the card always shows: the two answer boxes, the rule above the reference."""
    W, H = 640, 1136
    parts = [answer_row(424, 'YOUR ANSWER', '#FFECEC', RED, RED_DARK, cross),
             answer_row(540, 'RIGHT ANSWER', '#E6F7EC', GREEN, GREEN_DARK, tick),
             f'<path d="M{ROW_L + 40} 664 L{ROW_R - 40} 664" stroke="{PAPER_EDGE}" stroke-width="3" stroke-linecap="round"/>',
             f'<circle cx="320" cy="664" r="20" fill="#FFF6E0" stroke="{PAPER_EDGE}" stroke-width="3"/>',
             book(320, 664, 0.75)]
    to(REVIEW)
    pa.svg('words.svg', W, H, 'review card: the answer boxes', '\n  '.join(parts))


def arrow_button(name, direction):
    """A round blue button with an arrow; 'off' is the same shape, pale and flat."""
    def face(on):
        top, bottom, edge, lip, mark = (('#7E95E8', BLUE, BLUE_DARK, BLUE_DARK, '#FFFFFF') if on else
                                        ('#E7E2D4', '#D8D1BE', '#C4BBA3', '#C4BBA3', '#FFFFFF'))
        defs = (SOFT + f'<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
                f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')
        sx = 1 if direction == 'next' else -1
        arrow = (f'<path transform="translate(44,42) scale({sx},1)" d="M-12 0 L12 0 M2 -12 L14 0 L2 12" fill="none" '
                 f'stroke="{mark}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
        shadow = (f'<g transform="translate(0,6)" opacity="0.25" filter="url(#soft)" fill="{INK}"><circle cx="44" cy="42" r="36"/></g>'
                  if on else '')
        body = f'''{shadow}
  <circle cx="44" cy="47" r="36" fill="{lip}"/>
  <circle cx="44" cy="42" r="36" fill="url(#face)" stroke="{edge}" stroke-width="3"/>
  {'<ellipse cx="36" cy="22" rx="18" ry="7" fill="#FFFFFF" fill-opacity="0.45"/>' if on else ''}
  {arrow}'''
        pa.svg(f'{direction}{"" if on else "_off"}.svg', 88, 96, f'review card: {direction} {"" if on else "(off)"}'.strip(),
               body, defs)
    to(REVIEW)
    face(True)
    face(False)
    pa.clip(name, {'name': name, 'fps': 30, 'frames': 2, 'size': [88, 96], 'labels': {'on': 1, 'off': 2},
                   'stops': [1, 2],
                   'children': [{'name': 'face', 'symbol': f'review/{direction}.svg', 'x': 0, 'y': 0, 'frames': [1, 1]},
                                {'name': 'face_off', 'symbol': f'review/{direction}_off.svg', 'x': 0, 'y': 0,
                                 'frames': [2, 2]},
                                hit(88, 88)]})


def done_button():
    to(REVIEW)
    mark = (f'<g transform="translate(56,43)"><circle r="22" fill="{GREEN}"/>'
            f'<path d="M-9 1 L-3 7 L9 -6" fill="none" stroke="#FFFFFF" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/></g>')
    pa.pill('done.svg', 232, 108, 'review card: done', icon=mark, label='DONE', label_x=140)
    pa.clip('ReviewDoneButton', {'name': 'ReviewDoneButton', 'fps': 30, 'frames': 1, 'size': [232, 108], 'stops': [1],
                                 'children': [{'name': 'face', 'symbol': 'review/done.svg', 'x': 0, 'y': 0},
                                              hit(216, 86, 8, 4)]})


def review_card():
    to(REVIEW)
    pa.card('card.svg', CARD_W, CARD_H, 'parchment card of the review')
    rw, _ = pa.ribbon('ribbon.svg', 340, 'REVIEW')
    card_words()
    arrow_button('ReviewBackButton', 'back')
    arrow_button('ReviewNextButton', 'next')
    done_button()
    children = [
        # Wider than the frame, so that the bands beside it in a wide window are dimmed too.
        {'name': 'dim', 'rect': {'width': 1920, 'height': 1136, 'color': '#0B1030'}, 'x': -640, 'y': 0, 'alpha': 0.72},
        {'name': 'card', 'symbol': 'review/card.svg', 'x': CARD_X, 'y': CARD_Y},
        {'name': 'words', 'symbol': 'review/words.svg', 'x': 0, 'y': 0},
        field('page_txt', ROW_L, 236, ROW_R - ROW_L, 34, 22, color=BROWN, min_size=14, wrap=False),
        field('question_txt', ROW_L, 274, ROW_R - ROW_L, 138, 30, min_size=16),
        field('chosen_txt', ROW_L + 60, 450, ROW_R - ROW_L - 76, 76, 26, min_size=14),
        field('right_txt', ROW_L + 60, 566, ROW_R - ROW_L - 76, 76, 26, min_size=14),
        field('reference_txt', ROW_L, 688, ROW_R - ROW_L, 40, 26, color=BLUE, min_size=16, wrap=False),
        field('verse_txt', ROW_L, 730, ROW_R - ROW_L, 176, 26, font='EB Garamond', min_size=18, html=True,
              spacing=1.04),
        {'name': 'back_btn', 'clip': 'ReviewBackButton', 'x': ROW_L, 'y': 914},
        {'name': 'done_btn', 'clip': 'ReviewDoneButton', 'x': 320 - 116, 'y': 910},
        {'name': 'next_btn', 'clip': 'ReviewNextButton', 'x': ROW_R - 88, 'y': 914},
        {'name': 'ribbon', 'symbol': 'review/ribbon.svg', 'x': 320 - rw / 2, 'y': CARD_Y - 48},
        {'name': 'close_btn', 'clip': 'PanelCloseButton', 'x': 484, 'y': CARD_Y - 26},
    ]
    pa.clip('ReviewPanelView', {'name': 'ReviewPanelView', 'fps': 30, 'frames': 1, 'size': [640, 1136], 'stops': [1],
                                'children': children})


# --- the end screen's two small buttons ----------------------------------------------------------

def end_button(file, w, title, label, icon, top, bottom, edge, lip, stroke):
    h = 104
    defs = (f'<linearGradient id="face" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>'
            '<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0.7"/>'
            '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></linearGradient>')
    pw = w - 16
    shadow = ''.join(f'<g transform="translate(0,6)" fill="{INK}" fill-opacity="{a}" stroke="{INK}" stroke-opacity="{a}" '
                     f'stroke-width="{sw}" stroke-linejoin="round"><rect x="8" y="13" width="{pw}" height="82" rx="41.0"/></g>'
                     for a, sw in [(0.064, 12), (0.104, 7), (0.168, 2.5)]) if lip else ''
    size = 36
    while QB.width(label, size) + 3 * len(label) > pw - 110 and size > 24:
        size -= 1
    body = f'''{shadow}
  <rect x="8" y="13" width="{pw}" height="82" rx="41.0" fill="{lip or edge}"/>
  <rect x="8" y="6" width="{pw}" height="82" rx="41.0" fill="url(#face)" stroke="{edge}" stroke-width="4"/>
  <rect x="28.5" y="12" width="{pw - 41}" height="27.9" rx="13.9" fill="url(#gloss)" fill-opacity="{0.9 if lip else 0.35}"/>
  {icon}
  {words(66 + (w - 66) / 2, 47 + size * 0.36, label, size, '#FFFFFF', 'middle', extra=f' letter-spacing="3" stroke="{stroke}" stroke-width="6" paint-order="stroke" stroke-linejoin="round"')}'''
    pa.svg(file, w, h, title, body, defs)


def gem_icon(x, stroke):
    return (f'<g transform="translate({x - 112.9},0)"><path d="M92.9 39.7 L102.0 28.8 H123.8 L132.9 39.7 L112.9 65.2 Z" fill="#FFFFFF" '
            f'stroke="{stroke}" stroke-width="2.7" stroke-linejoin="round"/><path d="M92.9 39.7 H132.9 M102.0 28.8 L107.5 39.7 '
            f'L112.9 65.2 M123.8 28.8 L118.4 39.7 L112.9 65.2" fill="none" stroke="{stroke}" stroke-width="1.8" '
            'stroke-linejoin="round"/></g>')


def book_icon(x, stroke, fill='#FFFFFF'):
    return (f'<g transform="translate({x},47)">'
            f'<path d="M-19 -13 Q-9 -17 0 -11 L0 14 Q-9 8 -19 12 Z" fill="{fill}" stroke="{stroke}" stroke-width="2.7" stroke-linejoin="round"/>'
            f'<path d="M19 -13 Q9 -17 0 -11 L0 14 Q9 8 19 12 Z" fill="{fill}" stroke="{stroke}" stroke-width="2.7" stroke-linejoin="round"/></g>')


END_W = 224


def end_buttons():
    to(END)
    end_button('shop.svg', END_W, 'end screen: the shop', 'SHOP', gem_icon(52, '#167A72'),
               '#6FE3D8', '#2EC4B6', '#167A72', '#17857C', '#167A72')
    end_button('review.svg', END_W, 'end screen: the review of the missed questions', 'REVIEW',
               book_icon(48, '#243A80'), '#7E95E8', '#3A5BC7', '#243A80', '#1B2A6B', '#243A80')
    end_button('review_off.svg', END_W, 'end screen: the review, with nothing missed', 'REVIEW',
               book_icon(48, '#B9B09A', '#F4EFE2'), '#E7E2D4', '#D6CFBB', '#C4BBA3', '', '#B9B09A')
    pa.clip('EndShop', {'name': 'EndShop', 'fps': 30, 'frames': 1, 'size': [END_W, 104], 'stops': [1],
                        'children': [{'name': 'face', 'symbol': 'end/shop.svg', 'x': 0, 'y': 0},
                                     hit(END_W, 96)]})
    pa.clip('EndReview', {'name': 'EndReview', 'fps': 30, 'frames': 2, 'size': [END_W, 104],
                          'labels': {'on': 1, 'off': 2}, 'stops': [1, 2],
                          'children': [{'name': 'face', 'symbol': 'end/review.svg', 'x': 0, 'y': 0, 'frames': [1, 1]},
                                       {'name': 'face_off', 'symbol': 'end/review_off.svg', 'x': 0, 'y': 0,
                                        'frames': [2, 2]},
                                       hit(END_W, 96)]})


if __name__ == '__main__':
    os.makedirs(REVIEW, exist_ok=True)
    review_card()
    end_buttons()
    print('review art written to', REVIEW, 'and', END)
