#!/usr/bin/env python3
"""Writes the lifeline effect timelines (assets/clips/ShockLL, FreezeLL, CallZibboLL, BibleLL).

Zibbo is drawn from his parts (assets/art/zibbo), but a timeline only moves its own children.
So the motion is written here as a small rig: where Zibbo stands, how he leans, his head, arms,
legs, eyes and jet flames, each a curve of keys; every frame is worked out through the rig and
each part gets plain tracks, with the keys that a straight line between neighbours would repeat
left out. Frames, labels, stops and signals are the lifeline code's contract and stay as they are.

    python3 tools/clipview/effect_timelines.py          # writes the four clips
    build/tools/clipview/clipview ShockLL --every 8 --under GameView --out sheet.png
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CLIPS = os.path.join(ROOT, "assets", "clips")

# --- eases, as the clip loader names them --------------------------------------------------
def ease(name, t):
    t = min(1.0, max(0.0, t))
    if name == "linear": return t
    if name == "sineIn": return 1 - math.cos(t * math.pi / 2)
    if name == "sineOut": return math.sin(t * math.pi / 2)
    if name == "sineInOut": return -(math.cos(math.pi * t) - 1) / 2
    if name == "quadIn": return t * t
    if name == "quadOut": return 1 - (1 - t) * (1 - t)
    if name == "quadInOut": return 2 * t * t if t < 0.5 else 1 - (-2 * t + 2) ** 2 / 2
    if name == "backOut":
        c1 = 1.70158; c3 = c1 + 1
        return 1 + c3 * (t - 1) ** 3 + c1 * (t - 1) ** 2
    if name == "backIn":
        c1 = 1.70158; c3 = c1 + 1
        return c3 * t ** 3 - c1 * t ** 2
    raise ValueError(name)


def curve(keys):
    """keys: [(frame, value[, ease])]; the ease shapes the way into that key."""
    keys = sorted(keys, key=lambda k: k[0])
    def at(f):
        if f <= keys[0][0]: return keys[0][1]
        for a, b in zip(keys, keys[1:]):
            if a[0] <= f <= b[0]:
                e = b[2] if len(b) > 2 else "sineInOut"
                if e == "hold": return a[1] if f < b[0] else b[1]
                t = (f - a[0]) / (b[0] - a[0])
                return a[1] + (b[1] - a[1]) * ease(e, t)
        return keys[-1][1]
    return at


def const(v):
    return lambda f: v


def wave(period, amp, phase=0.0, start=None, end=None, fade=8):
    """A gentle sine (hovering, breathing), faded in and out over `fade` frames."""
    def at(f):
        w = 1.0
        if start is not None: w = min(w, max(0.0, (f - start) / fade))
        if end is not None: w = min(w, max(0.0, (end - f) / fade))
        return amp * w * math.sin(2 * math.pi * (f / period + phase))
    return at


def add(*cs):
    return lambda f: sum(c(f) for c in cs)


# --- Zibbo's parts, in his own 260 x 350 frame (assets/art/zibbo/README.md) ----------------
PARTS = [  # name, art, top-left, pivot, group
    ("jetpack", "jetpack", (55, 168), (75, 40), "body"),
    ("flame_l", "flame", (71, 260), (20, 4), "flame"),
    ("flame_r", "flame", (139, 260), (20, 4), "flame"),
    ("leg_l", "leg_left", (86, 276), (22, 2), "leg_l"),
    ("leg_r", "leg_right", (130, 276), (22, 2), "leg_r"),
    ("arm_l", "arm_left", (22, 176), (30, 8), "arm_l"),
    ("body", "body", (55, 160), (75, 64), "body"),
    ("arm_r", "arm_right", (194, 176), (14, 8), "arm_r"),
    ("antenna", "antenna", (116, 0), (14, 50), "head"),
    ("head", "head", (30, 40), (100, 136), "head"),
    ("eye_l", "eye_left", (72, 84), (18, 22), "eye"),
    ("eye_r", "eye_right", (124, 84), (18, 22), "eye"),
    ("eye_l_shut", "eye_left_closed", (72, 84), (18, 22), "eyeshut"),
    ("eye_r_shut", "eye_right_closed", (124, 84), (18, 22), "eyeshut"),
]
NECK = (130, 176)
ANCHOR = (130, 300)  # the point of Zibbo that his position places (between his hips)
HAND = {"arm_l": (14, 86), "arm_r": (30, 86)}  # in the arm's own units


def rot(p, deg):
    a = math.radians(deg)
    return (p[0] * math.cos(a) - p[1] * math.sin(a), p[0] * math.sin(a) + p[1] * math.cos(a))


class Zibbo:
    """Pose curves (frames -> values); any left out rests."""
    def __init__(self, prefix="z", **c):
        self.prefix = prefix
        d = dict(x=const(320), y=const(700), s=const(0.8), lean=const(0), head=const(0), head_y=const(0),
                 arm_l=const(0), arm_r=const(0), leg_l=const(0), leg_r=const(0), flame=const(0),
                 blink=const(0), look_x=const(0), look_y=const(0), alpha=const(1))
        d.update(c)
        self.c = d

    def v(self, k, f):
        return self.c[k](f)

    def world(self, f, p, group_rot=0.0, group_pivot=None, local=None):
        """Where the point p of Zibbo's frame lands on the clip at frame f."""
        x, y = p
        if group_pivot is not None:
            dx, dy = rot((x - group_pivot[0], y - group_pivot[1]), group_rot)
            x, y = group_pivot[0] + dx, group_pivot[1] + dy
        s = self.v("s", f)
        dx, dy = rot((x - ANCHOR[0], y - ANCHOR[1]), self.v("lean", f))
        return (self.v("x", f) + s * dx, self.v("y", f) + s * dy)

    def hand(self, f, arm):
        """Where a hand is (a prop held in it goes there), and the arm's turn on the clip."""
        name, art, tl, pv, g = next(p for p in PARTS if p[0] == arm)
        piv = (tl[0] + pv[0], tl[1] + pv[1])
        h = HAND[arm]
        local = rot((h[0] - pv[0], h[1] - pv[1]), self.v(arm, f))
        pt = (piv[0] + local[0], piv[1] + local[1])
        return self.world(f, pt), self.v("lean", f) + self.v(arm, f)

    def face(self, f, dx=0.0, dy=0.0):
        """A point on the visor (offset from its middle), as the head carries it."""
        p = (130 + dx, 108 + self.v("head_y", f) + dy)
        return self.world(f, p, self.v("head", f), NECK)

    def sample(self, f):
        out = {}
        s, lean = self.v("s", f), self.v("lean", f)
        for name, art, tl, pv, g in PARTS:
            piv = (tl[0] + pv[0], tl[1] + pv[1])
            r, sx, sy, a = 0.0, 1.0, 1.0, self.v("alpha", f)
            if g in ("head", "eye", "eyeshut"):
                piv = (piv[0], piv[1] + self.v("head_y", f))
                if g != "head":
                    piv = (piv[0] + self.v("look_x", f), piv[1] + self.v("look_y", f))
                pt = self.world(f, piv, self.v("head", f), (NECK[0], NECK[1] + self.v("head_y", f)))
                r = self.v("head", f)
                if g == "eye": a *= 1 - self.v("blink", f)
                if g == "eyeshut": a *= self.v("blink", f)
            else:
                pt = self.world(f, piv)
                if g in ("arm_l", "arm_r", "leg_l", "leg_r"): r = self.v(g, f)
                if g == "flame":
                    flick = 0.88 + 0.12 * math.sin(f * 0.6 + (0 if name == "flame_l" else 1.7))
                    sy = self.v("flame", f) * flick
                    a *= min(1.0, self.v("flame", f) * 3)
            out[f"{self.prefix}_{name}"] = dict(x=pt[0], y=pt[1], rotation=lean + r, scaleX=s * sx, scaleY=s * sy,
                                                alpha=a)
        return out

    def children(self, frames):
        kids = []
        for name, art, tl, pv, g in PARTS:
            kids.append({"name": f"{self.prefix}_{name}", "symbol": f"zibbo/{art}.svg", "pivot": list(pv),
                         "frames": list(frames)})
        return kids


# --- building a clip -----------------------------------------------------------------------
TOL = {"x": 0.35, "y": 0.35, "rotation": 0.3, "scaleX": 0.004, "scaleY": 0.004, "alpha": 0.006}
DEFAULT = {"x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1, "alpha": 1}


def simplify(values, tol, first, last):
    """Frames to key so that straight lines between them stay within tol of every frame.

    A part that holds still stays still: a line may not run across frames where the value holds
    unless it holds too, so every still run keeps the keys at its two ends. (A line that drifts by
    less than the tolerance over a still run makes the part change a little on every frame, and
    each change is drawn again: a veil over the whole screen redrawn for seconds.)"""
    def still(k):
        return abs(values[k] - values[k - 1]) < 1e-9

    def fits(i, e):  # a straight line from key i to key e
        if abs(values[e] - values[i]) >= 1e-9 and any(still(k) for k in range(i + 1, e + 1)):
            return False
        return all(abs(values[i] + (values[e] - values[i]) * (k - i) / (e - i) - values[k]) <= tol
                   for k in range(i + 1, e))

    keys = [first]
    i = first
    while i < last:
        j = i + 1
        while j + 1 <= last and fits(i, j + 1):
            j += 1
        keys.append(j)
        i = j
    return keys


def tracks_for(name, per_frame, first, last, base):
    tracks = []
    for prop in ("x", "y", "rotation", "scaleX", "scaleY", "alpha"):
        vals = {f: per_frame[f][prop] for f in range(first, last + 1) if prop in per_frame[f]}
        if not vals: continue
        lo, hi = min(vals.values()), max(vals.values())
        if hi - lo <= TOL[prop] / 4:
            base[prop] = round(vals[first], 3)
            continue
        frames = simplify(vals, TOL[prop], first, last)
        keys = []
        for f in frames:
            keys.append({"frame": f, "value": round(vals[f], 3)})
        tracks.append({"target": name, "prop": prop, "keys": keys})
    return tracks


class Builder:
    def __init__(self, name, frames, labels, stops, signals, loops=None):
        self.name, self.frames = name, frames
        self.head = {"name": name, "fps": 30, "frames": frames, "size": [640, 1136], "labels": labels, "stops": stops}
        if loops: self.head["loops"] = loops
        self.head["signals"] = signals
        self.kids = []       # child definitions, bottom to top
        self.anim = {}       # child name -> function(frame) -> {prop: value}
        self.span = {}

    def add(self, child, fn=None, frames=None):
        frames = frames or child.get("frames") or [1, self.frames]
        child["frames"] = list(frames)
        self.kids.append(child)
        if fn: self.anim[child["name"]] = fn
        self.span[child["name"]] = frames

    def zibbo(self, z, frames):
        for kid in z.children(frames):
            self.add(kid, (lambda n: (lambda f: z.sample(f)[n]))(kid["name"]), frames)

    def write(self):
        tracks = []
        kids = []
        for kid in self.kids:
            name = kid["name"]
            first, last = self.span[name]
            if name in self.anim:
                per = {f: self.anim[name](f) for f in range(first, last + 1)}
                base = {}
                tracks += tracks_for(name, per, first, last, base)
                for prop, v in base.items():
                    if abs(v - DEFAULT[prop]) > 1e-9: kid[prop] = v
                    elif prop in kid: del kid[prop]
            if kid.get("frames") == [1, self.frames]: del kid["frames"]
            kids.append(kid)
        out = dict(self.head)
        out["children"] = kids
        out["tracks"] = tracks
        path = os.path.join(CLIPS, self.name + ".json")
        with open(path, "w") as fh:
            fh.write(dump(out))
        n = sum(len(t["keys"]) for t in tracks)
        print(f"{path}: {len(kids)} children, {len(tracks)} tracks, {n} keys")


def dump(obj):
    """JSON with one child, track head or key per line: diffs stay readable."""
    lines = ["{"]
    items = list(obj.items())
    for i, (k, v) in enumerate(items):
        comma = "," if i < len(items) - 1 else ""
        if k == "children":
            lines.append('  "children": [')
            for j, c in enumerate(v):
                lines.append("    " + json.dumps(c) + ("," if j < len(v) - 1 else ""))
            lines.append("  ]" + comma)
        elif k == "tracks":
            lines.append('  "tracks": [')
            for j, t in enumerate(v):
                lines.append('    {"target": %s, "prop": %s, "keys": [' % (json.dumps(t["target"]), json.dumps(t["prop"])))
                for m, key in enumerate(t["keys"]):
                    lines.append("      " + json.dumps(key) + ("," if m < len(t["keys"]) - 1 else ""))
                lines.append("    ]}" + ("," if j < len(v) - 1 else ""))
            lines.append("  ]" + comma)
        else:
            lines.append(f"  {json.dumps(k)}: {json.dumps(v)}{comma}")
    lines.append("}")
    return "\n".join(lines) + "\n"


def veil(b, alpha_curve, frames=None):
    """The dimmed backdrop, reaching past the design frame so that wide windows are covered too."""
    b.add({"name": "veil", "rect": {"width": 2640, "height": 1400, "color": "#0B1030"}, "x": -1000, "y": -132},
          lambda f: {"alpha": alpha_curve(f)}, frames)


def prop(b, name, art, pivot, fn, frames, **extra):
    child = {"name": name, "symbol": art, "pivot": list(pivot)}
    child.update(extra)
    b.add(child, fn, frames)


def blinks(*frames, length=4):
    def at(f):
        return 1.0 if any(s <= f < s + length for s in frames) else 0.0
    return at


# ============================================================================================
def shock():
    b = Builder("ShockLL", 151, {"play": 2, "idle": 151}, [1, 151],
                {"10": "playShockSound", "66": "lighting", "150": "clipStopped"})
    veil(b, curve([(2, 0), (14, 0.55, "quadOut"), (66, 0.62), (80, 0.3, "quadOut"), (132, 0.3), (148, 0, "sineIn")]),
         [2, 150])
    # Zibbo flies in from the right, hovers over the question, winds up, strikes and flies off.
    z = Zibbo(
        x=curve([(2, 820), (24, 452, "quadOut"), (30, 462, "sineInOut"), (56, 478), (64, 470, "quadIn"),
                 (66, 440, "quadOut"), (84, 456, "sineOut"), (112, 462), (118, 470, "sineInOut"),
                 (142, 840, "quadIn")]),
        y=add(curve([(2, 380), (24, 462, "quadOut"), (30, 454), (56, 474, "sineInOut"), (66, 462, "quadOut"),
                     (84, 456), (112, 456), (118, 472, "sineOut"), (142, -200, "quadIn")]),
              wave(36, 6, start=26, end=110)),
        s=const(1.0),
        lean=curve([(2, -18), (24, -6, "quadOut"), (32, 2, "sineInOut"), (40, 0), (58, 10, "sineInOut"),
                    (64, 12), (66, -10, "quadOut"), (80, -4, "sineOut"), (96, 0), (112, 0), (118, 8, "sineOut"),
                    (126, -14, "quadIn"), (142, -22)]),
        head=curve([(2, 6), (24, 0), (40, 0), (58, -8), (66, 8, "quadOut"), (80, 0, "sineOut"), (96, -4),
                    (104, 4), (112, 0), (126, 6)]),
        head_y=curve([(2, 0), (56, 0), (62, 4), (66, -2, "quadOut"), (76, 0)]),
        arm_r=curve([(2, 30), (24, 10), (36, 0), (56, -160, "sineInOut"), (63, -170, "sineOut"),
                     (66, 40, "quadIn"), (72, 58, "quadOut"), (84, 44, "sineOut"), (100, 6), (118, 20),
                     (130, 40)]),
        arm_l=curve([(2, 30), (24, 8), (40, 12), (56, 30), (66, 10, "quadOut"), (84, 16), (96, 44, "sineOut"),
                     (102, 56), (108, 40), (118, 24), (130, 40)]),
        leg_l=curve([(2, 24), (24, 6), (30, 0), (56, -6), (66, 8, "quadOut"), (84, 0), (112, 0), (126, 22)]),
        leg_r=curve([(2, 18), (24, 4), (30, 0), (56, 4), (66, -8, "quadOut"), (84, 0), (112, 0), (126, 18)]),
        flame=curve([(2, 1.1), (22, 1.0), (30, 0.55, "sineOut"), (112, 0.55), (116, 0.9), (122, 1.2), (142, 1.2)]),
        blink=blinks(44, 88, 102),
        look_x=curve([(2, -4), (30, -6), (44, -8), (56, -10), (66, -12, "quadOut"), (84, -6), (100, 2), (112, 0)]),
        look_y=curve([(2, 0), (44, 0), (56, -4), (62, -6), (66, 6, "quadOut"), (84, 4), (100, 0)]),
    )
    b.zibbo(z, [2, 150])
    # The charge gathers in the raised hand, then the bolt leaves it for the answers.
    def orb(f):
        (hx, hy), _ = z.hand(f, "arm_r")
        grow = curve([(34, 0.1), (60, 0.9, "sineIn"), (64, 1.15, "quadOut"), (66, 0.4, "quadIn")])(f)
        return {"x": hx, "y": hy, "scaleX": grow + 0.05 * math.sin(f * 0.6), "scaleY": grow + 0.05 * math.sin(f * 0.6),
                "alpha": curve([(34, 0), (42, 1), (64, 1), (67, 0, "quadIn")])(f)}
    prop(b, "charge", "effects/shock_orb.svg", (70, 70), orb, [34, 68])
    target = (318, 748)
    def bolt(f):
        (hx, hy), _ = z.hand(f, "arm_r")
        dx, dy = target[0] - hx, target[1] - hy
        length = math.hypot(dx, dy)
        angle = math.degrees(math.atan2(dy, dx)) - 90  # the bolt art points down
        reach = curve([(64, 0.2), (66, 1.0, "quadOut")])(f)
        return {"x": hx, "y": hy, "rotation": angle, "scaleY": reach * length / 452, "scaleX": 1.3,
                "alpha": curve([(64, 0.6), (66, 1), (74, 1), (86, 0, "quadIn")])(f)}
    prop(b, "bolt", "effects/shock_bolt.svg", (90, 6), bolt, [64, 86])
    prop(b, "impact", "effects/shock_impact.svg", (200, 130),
         lambda f: {"x": target[0], "y": target[1],
                    "scaleX": curve([(66, 0.4), (74, 1.25, "quadOut"), (92, 1.45, "sineOut")])(f),
                    "scaleY": curve([(66, 0.4), (74, 1.25, "quadOut"), (92, 1.45, "sineOut")])(f),
                    "alpha": curve([(66, 1), (76, 0.9), (94, 0, "sineIn")])(f)}, [66, 94])
    for i, (ox, oy, d) in enumerate([(-120, -10, 0), (110, 10, 4), (-20, 40, 8)]):
        prop(b, f"smoke_{i + 1}", "effects/smoke_puff.svg", (60, 45),
             (lambda ox, oy, d: lambda f: {
                 "x": target[0] + ox + curve([(70 + d, 0), (120 + d, ox * 0.25)])(f),
                 "y": target[1] + oy + curve([(70 + d, 0), (120 + d, -90, "sineOut")])(f),
                 "scaleX": curve([(70 + d, 0.4), (120 + d, 1.3, "sineOut")])(f),
                 "scaleY": curve([(70 + d, 0.4), (120 + d, 1.3, "sineOut")])(f),
                 "alpha": curve([(70 + d, 0), (76 + d, 0.8), (120 + d, 0, "sineIn")])(f)})(ox, oy, d),
             [70 + d, 120 + d])
    # One bright flash as it strikes (a single flash: nothing here blinks).
    b.add({"name": "flash", "rect": {"width": 2640, "height": 1400, "color": "#FFF6C0"}, "x": -1000, "y": -132},
          lambda f: {"alpha": curve([(65, 0), (66, 0.55, "linear"), (80, 0, "quadOut")])(f)}, [65, 80])
    b.write()


def freeze():
    b = Builder("FreezeLL", 211, {"idle": 1, "play": 2}, [1],
                {"2": "playingClip", "12": "playFreezeSound", "94": "playTimer", "211": "clipStopped"})
    # The veil settles and holds while the frost creeps in: a veil that kept deepening would have
    # the whole screen drawn again on every frame for those three seconds.
    veil(b, curve([(2, 0), (16, 0.48, "quadOut"), (94, 0.48), (110, 0.2, "sineOut"), (180, 0.2), (206, 0, "sineIn")]),
         [2, 211])
    # Frost creeps in from the edges: sides and bottom first, the top last, its icicles
    # touching the time line (y 205) as the clock freezes.
    side = lambda f0, f1: curve([(f0, 0), (f1, 1, "sineOut")])
    fade = curve([(184, 1), (208, 0, "sineIn")])
    prop(b, "ice_left", "effects/ice_side.svg", (0, 0),
         lambda f: {"x": -130 + 130 * side(30, 90)(f), "y": 0, "alpha": fade(f)}, [30, 211])
    prop(b, "ice_right", "effects/ice_side.svg", (0, 0),
         lambda f: {"x": 770 - 130 * side(34, 92)(f), "y": 0, "scaleX": -1, "alpha": fade(f)}, [34, 211])
    prop(b, "ice_bottom", "effects/ice_bottom.svg", (0, 0),
         lambda f: {"x": 0, "y": 1136 - 200 * side(36, 90)(f), "alpha": fade(f)}, [36, 211])
    prop(b, "ice_top", "effects/ice_top.svg", (0, 0),
         lambda f: {"x": 0, "y": -280 + 205 * curve([(52, 0), (94, 1, "sineInOut")])(f), "alpha": fade(f)},
         [52, 211])
    # Zibbo flies in low on the left, fills up with cold air, breathes frost up at the clock.
    z = Zibbo(
        x=curve([(2, -200), (26, 176, "quadOut"), (34, 168), (60, 172), (70, 184, "sineInOut"), (120, 184),
                 (140, 170, "sineInOut"), (150, 176), (176, -260, "quadIn")]),
        y=add(curve([(2, 1060), (26, 800, "quadOut"), (34, 808), (60, 822, "sineInOut"), (70, 808), (120, 808),
                     (140, 824, "sineOut"), (150, 816), (176, 680, "quadIn")]),
              wave(40, 7, start=30, end=140)),
        s=curve([(2, 0.96), (40, 0.96), (60, 1.01, "sineInOut"), (70, 0.96, "quadOut"), (120, 0.96)]),
        lean=curve([(2, 16), (26, 4, "quadOut"), (36, -2), (60, -12, "sineInOut"), (70, 8, "quadOut"), (110, 6),
                    (124, 0, "sineOut"), (140, 10), (150, 12), (176, -20, "quadIn")]),
        head=curve([(2, -4), (26, 0), (40, 0), (60, -14, "sineInOut"), (70, 10, "quadOut"), (112, 8),
                    (124, 0), (132, -6), (140, 4), (150, 0)]),
        head_y=curve([(2, 0), (40, 0), (60, 5), (70, -3, "quadOut"), (80, 0)]),
        arm_l=curve([(2, 26), (26, 10), (40, 20), (60, 60, "sineInOut"), (70, 30, "quadOut"), (110, 24),
                     (124, 70, "sineOut"), (132, 50), (140, 70), (150, 30), (176, 40)]),
        arm_r=curve([(2, -26), (26, -10), (40, -20), (60, -60, "sineInOut"), (70, -30, "quadOut"), (110, -24),
                     (124, -70, "sineOut"), (132, -50), (140, -70), (150, -30), (176, -40)]),
        leg_l=curve([(2, -20), (26, 0, "quadOut"), (140, 0), (160, 20)]),
        leg_r=curve([(2, -14), (26, 0, "quadOut"), (140, 0), (160, 16)]),
        flame=curve([(2, 1.15), (24, 1.0), (34, 0.55, "sineOut"), (140, 0.55), (150, 1.0), (176, 1.2)]),
        blink=lambda f: 1.0 if 50 <= f < 66 else blinks(120, 164)(f),
        look_x=curve([(2, 6), (30, 8), (70, 10), (110, 10), (124, 0), (150, -6)]),
        look_y=curve([(2, 0), (30, -4), (70, -10), (110, -8), (124, 0)]),
    )
    b.zibbo(z, [2, 180])
    aim = (380, 212)
    def breath(f):
        fx, fy = z.face(f, 10, 16)
        dx, dy = aim[0] - fx, aim[1] - fy
        length = math.hypot(dx, dy)
        out = curve([(66, 0.05), (84, 1.0, "sineOut"), (100, 1.0), (116, 0.5, "sineIn")])(f)
        return {"x": fx, "y": fy, "rotation": math.degrees(math.atan2(dy, dx)),
                "scaleX": out * length / 460, "scaleY": 0.6 + 0.5 * out,
                "alpha": curve([(66, 0), (72, 1), (100, 1), (118, 0, "sineIn")])(f)}
    prop(b, "breath", "effects/frost_breath.svg", (0, 90), breath, [66, 118])
    prop(b, "burst", "effects/ice_burst.svg", (160, 160),
         lambda f: {"x": 320, "y": 205, "rotation": curve([(92, -20), (130, 20, "sineOut")])(f),
                    "scaleX": curve([(92, 0.2), (100, 1.0, "backOut"), (130, 1.15)])(f),
                    "scaleY": curve([(92, 0.2), (100, 1.0, "backOut"), (130, 1.15)])(f),
                    "alpha": curve([(92, 0), (96, 1), (112, 1), (132, 0, "sineIn")])(f)}, [92, 132])
    # Snowflakes drift down for a while.
    flakes = [(90, 300, 60, 0.9), (210, 260, 72, 0.7), (470, 330, 80, 1.0), (560, 240, 66, 0.6), (380, 420, 100, 0.8),
              (140, 520, 110, 0.7), (520, 560, 120, 0.9)]
    for i, (fx, fy, start, sc) in enumerate(flakes):
        end = start + 90
        prop(b, f"flake_{i + 1}", "effects/snowflake.svg", (20, 20),
             (lambda fx, fy, start, end, sc, i: lambda f: {
                 "x": fx + 18 * math.sin((f - start) / 14 + i),
                 "y": fy + curve([(start, -40), (end, 300, "linear")])(f),
                 "rotation": (f - start) * 3 * (1 if i % 2 else -1),
                 "scaleX": sc, "scaleY": sc,
                 "alpha": curve([(start, 0), (start + 12, 1), (end - 20, 1), (end, 0)])(f)})(fx, fy, start, end, sc, i),
             [start, end])
    b.write()


def call():
    b = Builder("CallZibboLL", 122, {"idle": 1, "play": 2}, [1],
                {"2": "playingClip", "26": "playCallSound", "75": "showAnswer", "122": "clipStopped"})
    # The dim lifts as the answer shows, so that the revealed answer is in plain view.
    veil(b, curve([(2, 0), (14, 0.45, "quadOut"), (70, 0.45), (84, 0, "sineOut")]), [2, 90])
    z = Zibbo(
        x=curve([(2, 820), (20, 490, "quadOut"), (26, 496), (60, 498), (70, 506, "sineInOut"), (75, 488, "quadOut"),
                 (96, 494), (102, 502), (120, 860, "quadIn")]),
        y=add(curve([(2, 1260), (20, 866, "quadOut"), (26, 858), (60, 866), (70, 872), (75, 860, "quadOut"),
                     (96, 860), (102, 872, "sineOut"), (120, 440, "quadIn")]),
              wave(34, 6, start=22, end=100)),
        s=const(0.95),
        lean=curve([(2, -20), (20, -4, "quadOut"), (30, 0), (40, 4), (60, 6), (70, 12, "sineInOut"),
                    (75, -10, "quadOut"), (90, -4, "sineOut"), (100, 0), (106, 10, "sineOut"), (120, 16, "quadIn")]),
        head=curve([(2, 0), (26, 0), (30, 8, "quadOut"), (34, 12), (48, 14, "sineInOut"), (56, -10, "sineInOut"),
                    (66, -12), (70, -4), (75, -14, "quadOut"), (90, -8), (100, 0)]),
        head_y=curve([(2, 0), (26, 0), (30, -4, "quadOut"), (36, 0)]),
        # The phone rings in his right hand; he lifts it to his head, listens, then points left.
        arm_r=curve([(2, -20), (20, -40), (26, -46), (36, -150, "sineInOut"), (60, -152), (68, -60, "sineInOut"),
                     (75, -30), (100, -20), (120, -30)]),
        arm_l=curve([(2, 20), (20, 10), (48, 14), (56, 60, "sineInOut"), (64, 50), (70, 80, "sineInOut"),
                     (75, 104, "quadOut"), (78, 98), (96, 100), (104, 40, "sineInOut"), (120, 30)]),
        leg_l=curve([(2, 20), (20, 0, "quadOut"), (100, 0), (110, 18)]),
        leg_r=curve([(2, 14), (20, 0, "quadOut"), (100, 0), (110, 14)]),
        flame=curve([(2, 1.15), (18, 1.0), (26, 0.55, "sineOut"), (100, 0.55), (106, 1.0), (120, 1.2)]),
        blink=blinks(44, 58),
        look_x=curve([(2, -4), (26, 0), (30, 8), (44, 6), (52, 4), (60, -4), (70, -8), (75, -12, "quadOut"),
                      (96, -10), (104, 0)]),
        look_y=curve([(2, 0), (26, 0), (40, -6), (56, -8), (66, -4), (75, 2), (96, 0)]),
    )
    b.zibbo(z, [2, 121])
    def phone(f):
        (hx, hy), turn = z.hand(f, "arm_r")
        wobble = 14 * math.sin(f * 1.3) * curve([(18, 0), (22, 1), (34, 1), (38, 0)])(f)
        return {"x": hx, "y": hy, "rotation": turn * 0.35 + wobble - 10,
                "alpha": curve([(2, 1), (68, 1), (76, 0, "sineIn")])(f)}
    prop(b, "phone", "effects/call_phone.svg", (30, 70), phone, [2, 76], scaleX=0.9, scaleY=0.9)
    def waves(f):
        (hx, hy), _ = z.hand(f, "arm_r")
        grow = 0.7 + 0.4 * ((f - 16) % 15) / 15
        return {"x": hx, "y": hy - 30, "scaleX": grow, "scaleY": grow,
                "alpha": curve([(16, 0), (20, 1), (34, 1), (40, 0)])(f)}
    prop(b, "ring", "effects/call_waves.svg", (60, 60), waves, [16, 40])
    def bubble(f0, f1):
        def at(f):
            hx, hy = z.face(f, -70, -110)
            pop = curve([(f0, 0.2), (f0 + 8, 1.0, "backOut"), (f1 - 6, 1.0), (f1, 0.6, "sineIn")])(f)
            return {"x": hx, "y": hy + 4 * math.sin(f / 6), "scaleX": pop, "scaleY": pop,
                    "alpha": curve([(f0, 0), (f0 + 4, 1), (f1 - 6, 1), (f1, 0)])(f)}
        return at
    prop(b, "think", "effects/call_think.svg", (40, 140), bubble(40, 64), [40, 64])
    prop(b, "idea", "effects/call_idea.svg", (40, 140), bubble(62, 92), [62, 92])
    def spark(f):
        (hx, hy), _ = z.hand(f, "arm_l")
        g = curve([(73, 0.3), (78, 1.2, "backOut"), (92, 0.8)])(f)
        return {"x": hx, "y": hy, "scaleX": g, "scaleY": g, "rotation": (f - 73) * 4,
                "alpha": curve([(73, 0), (75, 1), (86, 1), (96, 0, "sineIn")])(f)}
    prop(b, "point_spark", "effects/point_spark.svg", (50, 50), spark, [73, 96])
    b.write()


def bible():
    b = Builder("BibleLL", 240, {"idle": 1, "start": 2}, [1], {}, loops={"240": 65})
    del b.head["signals"]
    veil(b, curve([(2, 0), (20, 0.7, "quadOut")]), [2, 240])
    # Frames 65 to 240 loop while the device is open: everything there comes back to where it
    # was at frame 65 by frame 240 (the loop is 176 frames).
    L0, L1 = 65, 240
    period = L1 - L0 + 1
    phase = lambda f: (f - L0) / period  # 0 at 65 .. 1 just after 240
    cx, cy = 320, 196
    rise = curve([(2, 0), (22, 1, "backOut")])
    def rays(f):
        # The rays breathe rather than turn: a turning texture this size costs a phone's frame.
        if f < L0:
            g = curve([(30, 0.2), (60, 1.0, "sineOut")])(f)
            return {"x": cx, "y": cy + 10, "scaleX": g, "scaleY": g, "alpha": curve([(30, 0), (56, 0.9)])(f)}
        breath = (1 - math.cos(2 * math.pi * phase(f))) / 2
        return {"x": cx, "y": cy + 10, "scaleX": 1.0 + 0.08 * breath, "scaleY": 1.0 + 0.08 * breath,
                "alpha": 0.9 - 0.25 * breath}
    prop(b, "rays", "effects/bible_rays.svg", (260, 260), rays, [30, 240])
    def glow(f):
        if f < L0:
            g = curve([(34, 0.5), (62, 1.0, "sineOut")])(f)
            return {"x": cx, "y": cy + 20, "scaleX": g, "scaleY": g, "alpha": curve([(34, 0), (58, 1)])(f)}
        pulse = (1 - math.cos(2 * math.pi * phase(f) * 2)) / 2  # two soft breaths a loop
        return {"x": cx, "y": cy + 20, "scaleX": 1.0 + 0.06 * pulse, "scaleY": 1.0 + 0.06 * pulse,
                "alpha": 1.0 - 0.3 * pulse}
    prop(b, "glow", "effects/book_glow.svg", (240, 200), glow, [34, 240])
    # The closed book rises, its cover swings open about the spine, and the pages show.
    def closed(f):
        r = rise(f)
        return {"x": cx + 64 * r, "y": 560 - (560 - cy) * r, "scaleX": 0.4 + 0.5 * r, "scaleY": 0.4 + 0.5 * r,
                "rotation": -8 * (1 - r), "alpha": curve([(2, 0), (8, 1), (24, 1), (26, 0, "hold")])(f)}
    prop(b, "book_closed", "effects/bible_closed.svg", (100, 117), closed, [2, 25])
    bob = lambda f: 0 if f < L0 else 5 * math.sin(2 * math.pi * phase(f))
    def open_book(f):
        s = curve([(24, 0.86), (44, 1.0, "sineOut")])(f)
        return {"x": cx, "y": cy + bob(f), "scaleX": s, "scaleY": s, "alpha": curve([(24, 0), (25, 1, "hold")])(f)}
    prop(b, "book_open", "effects/bible_open.svg", (168, 115), open_book, [24, 240])
    def cover(f):
        # From lying on the right page (scaleX 1) over to the left (scaleX -1), thin at the top of the swing.
        t = curve([(25, 0), (44, 1, "sineInOut")])(f)
        return {"x": cx, "y": cy + 2 + bob(f), "scaleX": math.cos(math.pi * t) * 1.02, "scaleY": 0.96,
                "alpha": curve([(25, 1), (42, 1), (46, 0)])(f)}
    prop(b, "cover", "effects/bible_cover.svg", (0, 107), cover, [25, 46])
    # A page turns once a loop, right to left.
    def page(f):
        t = curve([(140, 0), (168, 1, "sineInOut")])(f)
        return {"x": cx, "y": cy - 2 + bob(f), "scaleX": math.cos(math.pi * t), "scaleY": 1.0,
                "alpha": curve([(138, 0), (140, 1), (168, 1), (170, 0)])(f)}
    prop(b, "page", "effects/bible_page.svg", (0, 88), page, [138, 170])
    # Sparkles float up from the pages, each its own way round the loop.
    for i, (ox, ph, sc) in enumerate([(-110, 0.0, 0.9), (40, 0.33, 0.7), (120, 0.66, 1.0), (-40, 0.5, 0.6)]):
        def sp(f, ox=ox, ph=ph, sc=sc):
            if f < L0:
                return {"x": cx + ox, "y": cy - 40, "alpha": 0.0, "scaleX": sc, "scaleY": sc}
            u = (phase(f) + ph) % 1.0
            return {"x": cx + ox + 12 * math.sin(2 * math.pi * u * 2), "y": cy - 20 - 150 * u,
                    "scaleX": sc, "scaleY": sc, "rotation": 90 * u,
                    "alpha": math.sin(math.pi * u) ** 2}
        prop(b, f"sparkle_{i + 1}", "effects/sparkle.svg", (18, 18), sp, [L0, 240])
    b.write()


if __name__ == "__main__":
    which = sys.argv[1:] or ["shock", "freeze", "call", "bible"]
    for w in which:
        {"shock": shock, "freeze": freeze, "call": call, "bible": bible}[w]()
