#!/usr/bin/env python3
"""Composes a clip of assets/clips at a chosen frame into one full-frame preview SVG (symbols
<image>-included as data URIs, texts laid out with the real font metrics and shrink-to-fit) and
renders it with rsvg-convert.

    python3 docs/art/compose.py            # every preview listed in PREVIEWS below

Text boxes that do not fit at their minimum size are printed as warnings."""
import base64, json, math, os, re, subprocess, sys, tempfile
from html import escape

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
ART, CLIPS = os.path.join(ROOT, 'assets', 'art'), os.path.join(ROOT, 'assets', 'clips')
sys.path.insert(0, HERE)
from fontmetrics import Font

FONTS = {'Quicksand Bold': ('/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf', 'Quicksand', 'bold'),
         'EB Garamond': ('/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf', 'EB Garamond', 'normal')}
_fonts, _clips, _sizes, _uris = {}, {}, {}, {}
WARN = []


def font(name):
    if name not in _fonts:
        _fonts[name] = Font(FONTS.get(name, FONTS['Quicksand Bold'])[0])
    return _fonts[name]


def load_clip(name):
    if name not in _clips:
        with open(os.path.join(CLIPS, name + '.json')) as f:
            _clips[name] = json.load(f)
    return _clips[name]


def symbol(path):
    if path not in _uris:
        data = open(os.path.join(ART, path), 'rb').read()
        m = re.search(rb'<svg[^>]*\swidth="([\d.]+)"[^>]*\sheight="([\d.]+)"', data)
        _sizes[path] = (float(m.group(1)), float(m.group(2)))
        _uris[path] = 'data:image/svg+xml;base64,' + base64.b64encode(data).decode()
    return _uris[path], _sizes[path]


EASE = {'linear': lambda t: t, 'sineIn': lambda t: 1 - math.cos(t * math.pi / 2),
        'sineOut': lambda t: math.sin(t * math.pi / 2), 'sineInOut': lambda t: -(math.cos(math.pi * t) - 1) / 2,
        'quadIn': lambda t: t * t, 'quadOut': lambda t: 1 - (1 - t) ** 2,
        'quadInOut': lambda t: 2 * t * t if t < 0.5 else 1 - (-2 * t + 2) ** 2 / 2,
        'backOut': lambda t: 1 + 2.70158 * (t - 1) ** 3 + 1.70158 * (t - 1) ** 2}


def track_value(keys, frame):
    if frame <= keys[0]['frame']:
        return keys[0]['value']
    for a, b in zip(keys, keys[1:]):
        if frame < b['frame']:
            if b.get('hold'):
                return a['value']
            t = (frame - a['frame']) / (b['frame'] - a['frame'])
            return a['value'] + (b['value'] - a['value']) * EASE[b.get('ease', 'linear')](t)
        if frame == b['frame']:
            return b['value']
    return keys[-1]['value']


def frame_of(clip, want):
    if want is None:
        return 1
    if isinstance(want, int):
        return want
    label, _, off = str(want).partition('+')
    return clip.get('labels', {}).get(label, 1) + (int(off) if off else 0)


class Composer:
    def __init__(self, frames=None, texts=None, props=None, boxes=False):
        self.frames, self.texts, self.props = frames or {}, texts or {}, props or {}
        self.defs, self.n, self.boxes = [], 0, boxes

    def uid(self, p):
        self.n += 1
        return f'{p}{self.n}'

    def clip(self, name, path, frame):
        c = load_clip(name)
        out = []
        kids = {k['name']: k for k in c['children']}
        masks = {}
        for target in ('bar', 'loader_bg'):
            if 'bar_mask' in kids and target in kids:
                masks[target] = kids['bar_mask']
        for ch in c['children']:
            fr = ch.get('frames')
            if fr and not (fr[0] <= frame <= fr[1]):
                continue
            if ch['name'] == 'bar_mask':
                continue
            p = dict(x=ch.get('x', 0), y=ch.get('y', 0), scaleX=ch.get('scaleX', 1), scaleY=ch.get('scaleY', 1),
                     rotation=ch.get('rotation', 0), alpha=ch.get('alpha', 1), tint=ch.get('tint'),
                     visible=ch.get('visible', True))
            for t in c.get('tracks', []):
                if t['target'] == ch['name']:
                    p[t['prop']] = track_value(t['keys'], frame)
            cpath = f'{path}/{ch["name"]}' if path else ch['name']
            p.update(self.props.get(cpath, {}))
            if not p['visible']:
                continue
            px, py = ch.get('pivot', [0, 0])
            tf = (f'translate({p["x"]:.2f},{p["y"]:.2f}) rotate({p["rotation"]:.2f}) '
                  f'scale({p["scaleX"]:.4f},{p["scaleY"]:.4f}) translate({-px},{-py})')
            if 'symbol' in ch:
                uri, (w, h) = symbol(ch['symbol'])
                inner = f'<image href="{uri}" width="{w}" height="{h}"/>'
            elif 'clip' in ch:
                sub = load_clip(ch['clip'])
                inner = self.clip(ch['clip'], cpath, frame_of(sub, self.frames.get(cpath)))
            elif 'text' in ch:
                inner = self.text(ch['text'], cpath)
            elif 'rect' in ch:
                r = ch['rect']
                inner = f'<rect width="{r["width"]}" height="{r["height"]}" fill="{r.get("color", "#000")}"/>'
            else:
                inner = ''
            attrs = f' opacity="{p["alpha"]:.3f}"' if p['alpha'] != 1 else ''
            if p['tint']:
                fid = self.uid('tint')
                r, g, b = (int(p['tint'][i:i + 2], 16) / 255 for i in (1, 3, 5))
                self.defs.append(f'<filter id="{fid}" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
                                 f'values="{r} 0 0 0 0 0 {g} 0 0 0 0 0 {b} 0 0 0 0 0 1 0"/></filter>')
                attrs += f' filter="url(#{fid})"'
            g = f'<g transform="{tf}"{attrs}>{inner}</g>'
            if ch['name'] in masks:
                m = masks[ch['name']]
                cid = self.uid('mask')
                self.defs.append(f'<clipPath id="{cid}"><rect x="{m["x"]}" y="{m["y"]}" width="{m["rect"]["width"]}" '
                                 f'height="{m["rect"]["height"]}"/></clipPath>')
                g = f'<g clip-path="url(#{cid})">{g}</g>'
            out.append(g)
        return ''.join(out)

    def text(self, t, path):
        s = self.texts.get(path, '')
        box = (f'<rect width="{t["width"]}" height="{t["height"]}" fill="none" stroke="#FF00FF" stroke-width="1" '
               f'stroke-dasharray="4 3"/>' if self.boxes else '')
        if not s:
            return box
        f = font(t['font'])
        size, lines, ok = f.fit(s, t['size'], t.get('minSize', t['size']) if t.get('shrink') else t['size'],
                                t['width'], t['height'], t.get('wrap', True))
        if not ok:
            WARN.append(f'{path}: "{s[:40]}..." does not fit at {size}px')
        lh = f.line_height(size)
        top = {'top': 0, 'middle': (t['height'] - lh * len(lines)) / 2, 'bottom': t['height'] - lh * len(lines)}[t.get('valign', 'top')]
        base = top + f.asc * size / f.upm
        anchor, x = {'left': ('start', 0), 'center': ('middle', t['width'] / 2), 'right': ('end', t['width'])}[t.get('align', 'left')]
        _, fam, weight = FONTS.get(t['font'], FONTS['Quicksand Bold'])
        spans = ''.join(f'<tspan x="{x}" y="{base + i * lh:.1f}">{escape(l)}</tspan>' for i, l in enumerate(lines))
        return (box + f'<text font-family="{fam}" font-weight="{weight}" font-size="{size}" fill="{t["color"]}" '
                f'text-anchor="{anchor}">{spans}</text>')


def compose(name, out, frame=1, frames=None, texts=None, props=None, size=(640, 1136), under=None, boxes=False,
            symbols=None, scale=None):
    c = Composer(frames, texts, props, boxes)
    body = ''
    for u in under or []:  # clips drawn below, e.g. the background behind a fitted screen
        body += c.clip(u[0], '', u[1])
    for path, x, y, k in symbols or []:  # loose symbols, e.g. Zibbo standing on the title screen
        uri, (sw, sh) = symbol(path)
        body += f'<image href="{uri}" x="{x}" y="{y}" width="{sw * k}" height="{sh * k}"/>'
    body += c.clip(name, '', frame)
    w, h = size
    if scale:  # stretch the 640 x 1136 composition non-uniformly, as a full-stage screen is
        body = f'<g transform="scale({scale[0] / 640},{scale[1] / 1136})">{body}</g>'
        w, h = scale
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
           f'<defs>{"".join(c.defs)}</defs>{body}</svg>')
    tmp = os.path.join(tempfile.gettempdir(), 'vezur-previews')
    os.makedirs(tmp, exist_ok=True)
    svg_path = os.path.join(tmp, os.path.basename(out).replace('.png', '.svg'))
    open(svg_path, 'w').write(svg)
    subprocess.run(['rsvg-convert', svg_path, '-o', os.path.join(HERE, out)], check=True)
    return svg_path


if __name__ == '__main__':
    import previews
    previews.run(compose)
    for w in WARN:
        print('warning:', w)
