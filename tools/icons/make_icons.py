#!/usr/bin/env python3
"""The game's icon: Zibbo's head (head, eyes and antenna from assets/art/zibbo) on the night sky
of the title, in a rounded square.

Writes packaging/icons/scalable/apps/<id>.svg and, through rsvg-convert, the PNGs of
packaging/icons/<N>x<N>/apps/<id>.png for every size the desktop asks for. Sizes of 32 px and
less are drawn from a plainer picture (the head alone, larger, no stars), which stays readable
in a menu or a task bar.

    python3 tools/icons/make_icons.py           # write the SVG and the PNGs
    python3 tools/icons/make_icons.py --check   # only say whether the SVG is what this makes

rsvg-convert comes with Debian's librsvg2-bin (bash scripts/setup.sh librsvg2-bin).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ZIBBO = os.path.join(ROOT, "assets", "art", "zibbo")
ICONS = os.path.join(ROOT, "packaging", "icons")
ICON_ID = "example.velmora.VezurIzavur"  # the desktop entry's Icon=
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
PLAIN_UP_TO = 32

# The parts, in Zibbo's own frame (assets/art/zibbo/README.md), bottom to top.
PARTS = [("antenna", 116, 0), ("head", 30, 40), ("eye_left", 72, 84), ("eye_right", 124, 84)]
HEAD_BOX = (30, 0, 200, 190)  # x, y, width, height of the three together

# A few stars of the title's sky, in the icon's 512 units: x, y, radius, opacity.
STARS = [(92, 104, 5, 0.85), (410, 86, 4, 0.7), (446, 200, 3, 0.55), (70, 230, 3, 0.5),
         (150, 58, 2.5, 0.6), (356, 48, 2.5, 0.5), (470, 330, 2.5, 0.4), (44, 380, 2.5, 0.35)]


def part(name, prefix):
    """The drawing of one part, its ids made its own, without the outer <svg> and <title>."""
    with open(os.path.join(ZIBBO, name + ".svg"), encoding="utf-8") as f:
        text = f.read()
    inner = re.search(r"<svg[^>]*>(.*)</svg>", text, re.S).group(1)
    inner = re.sub(r"<title>.*?</title>", "", inner, flags=re.S)
    inner = re.sub(r'id="([^"]+)"', lambda m: 'id="%s_%s"' % (prefix, m.group(1)), inner)
    inner = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s_%s)" % (prefix, m.group(1)), inner)
    # A soft shadow the part names but does not define gets the blur the others use.
    for ref in set(re.findall(r'filter="url\(#([^)]+)\)"', inner)):
        if 'id="%s"' % ref not in inner:
            inner = ('<defs><filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
                     '<feGaussianBlur stdDeviation="5"/></filter></defs>' % ref) + inner
    return "\n".join(line.strip() for line in inner.strip().splitlines() if line.strip())


def icon_svg(plain):
    head_scale = 2.3 if plain else 1.9
    bx, by, bw, bh = HEAD_BOX
    cx, cy = 256, (262 if plain else 272)
    tx = cx - (bx + bw / 2) * head_scale
    ty = cy - (by + bh / 2) * head_scale
    parts = [p for p in PARTS if not (plain and p[0] == "antenna")]
    inset, radius = (8, 96) if plain else (16, 104)
    side = 512 - 2 * inset
    out = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">',
        "<title>Vezur Izavur: Zibbo on the night sky</title>",
        "<defs>",
        '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1B2A6B"/>'
        '<stop offset="0.55" stop-color="#2E47A2"/><stop offset="1" stop-color="#3A5BC7"/></linearGradient>',
        '<radialGradient id="glow" cx="0.5" cy="0.58" r="0.5"><stop offset="0" stop-color="#8FA8FF" stop-opacity="0.55"/>'
        '<stop offset="1" stop-color="#8FA8FF" stop-opacity="0"/></radialGradient>',
        '<clipPath id="tile"><rect x="%d" y="%d" width="%d" height="%d" rx="%d"/></clipPath>' % (inset, inset, side, side, radius),
        "</defs>",
        '<g clip-path="url(#tile)">',
        '<rect x="%d" y="%d" width="%d" height="%d" fill="url(#sky)"/>' % (inset, inset, side, side),
        '<rect x="%d" y="%d" width="%d" height="%d" fill="url(#glow)"/>' % (inset, inset, side, side),
    ]
    if not plain:
        out.append('<g fill="#FFFFFF">' + "".join(
            '<circle cx="%g" cy="%g" r="%g" fill-opacity="%g"/>' % s for s in STARS) + "</g>")
    out.append('<g transform="translate(%.1f %.1f) scale(%g)">' % (tx, ty, head_scale))
    for name, x, y in parts:
        out.append('<g transform="translate(%d %d)">' % (x, y))
        out.append(part(name, name))
        out.append("</g>")
    out += ["</g>", "</g>", "</svg>", ""]
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="only check that the committed SVG is current")
    args = ap.parse_args()
    svg_path = os.path.join(ICONS, "scalable", "apps", ICON_ID + ".svg")
    svg = icon_svg(plain=False)
    if args.check:
        with open(svg_path, encoding="utf-8") as f:
            if f.read() != svg:
                sys.exit("%s is not what tools/icons/make_icons.py makes: run it again" % svg_path)
        print("the icon is current")
        return
    rsvg = shutil.which("rsvg-convert")
    if not rsvg:
        sys.exit("rsvg-convert is missing: bash scripts/setup.sh librsvg2-bin")
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg)
    with tempfile.TemporaryDirectory() as tmp:
        plain_path = os.path.join(tmp, "plain.svg")
        with open(plain_path, "w", encoding="utf-8") as f:
            f.write(icon_svg(plain=True))
        for size in SIZES:
            out_dir = os.path.join(ICONS, "%dx%d" % (size, size), "apps")
            os.makedirs(out_dir, exist_ok=True)
            png = os.path.join(out_dir, ICON_ID + ".png")
            source = plain_path if size <= PLAIN_UP_TO else svg_path
            subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", png, source], check=True)
            print("wrote %s (%d bytes)" % (os.path.relpath(png, ROOT), os.path.getsize(png)))
    print("wrote %s" % os.path.relpath(svg_path, ROOT))


if __name__ == "__main__":
    main()
