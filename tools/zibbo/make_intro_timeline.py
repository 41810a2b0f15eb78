#!/usr/bin/env python3
"""Writes assets/clips/ZibboIntroView.json: Zibbo's title timeline, baked from a small rig.

Zibbo is drawn in parts (assets/art/zibbo/README.md). Here each part hangs on a parent (the whole
robot, the body, the head), each pose is a handful of keys per joint, and every frame is composed
down the chain into the one transform per part that the clip format plays. Keys that a straight
line between their neighbours reproduces are dropped, so the file stays small.

    python3 tools/zibbo/make_intro_timeline.py          # rewrites the clip
    python3 tools/zibbo/make_intro_timeline.py --check  # fails if the clip is stale

Frames (30 per second), as the title sequence expects them:
  1 stop (nothing on screen) | "start" 2 .. 185 fly-in (147: touch-down) | "rest" 186 |
  "tapFoot" 187 .. 235 | "weightShift" 236 .. 296 | "takeOff" 297 .. 382
"""
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "clips" / "ZibboIntroView.json"
FRAMES = 382
LABELS = {"start": 2, "rest": 186, "tapFoot": 187, "weightShift": 236, "takeOff": 297}
STOPS = [1, 185, 186, 235, 296, 382]
KEEP = {1, 2, 147, 185, 186, 187, 235, 236, 296, 297, 382}

# Where Zibbo stands on the title, in the 640 x 1136 frame: his feet (130, 340 of his own frame).
REST = (320.0, 838.0)
SCALE = 1.15

# ---- easing -------------------------------------------------------------------------------------
def lin(t): return t
def sine_io(t): return 0.5 - 0.5 * math.cos(math.pi * t)
def sine_in(t): return 1 - math.cos(t * math.pi / 2)
def sine_out(t): return math.sin(t * math.pi / 2)
def quad_in(t): return t * t
def quad_out(t): return 1 - (1 - t) * (1 - t)
def back_out(t, s=1.7):
    t -= 1
    return t * t * ((s + 1) * t + s) + 1
EASES = {"lin": lin, "io": sine_io, "in": sine_in, "out": sine_out, "qin": quad_in, "qout": quad_out,
         "back": back_out}


class Curve:
    """Keys (frame, value, ease into it); holds outside them."""

    def __init__(self, default=0.0):
        self.keys = []
        self.default = default

    def k(self, frame, value, ease="io"):
        self.keys.append((frame, value, ease))
        self.keys.sort(key=lambda key: key[0])
        return self

    def at(self, f):
        if not self.keys:
            return self.default
        if f <= self.keys[0][0]:
            return self.keys[0][1]
        for (f0, v0, _), (f1, v1, e) in zip(self.keys, self.keys[1:]):
            if f0 <= f <= f1:
                if f1 == f0:
                    return v1
                return v0 + (v1 - v0) * EASES[e]((f - f0) / (f1 - f0))
        return self.keys[-1][1]


def wobble(curve, start, end, amp, period, base=0.0, decay=True):
    """A damped swing: overlapping motion after a stop (antenna, head, arms)."""
    f = start
    i = 0
    while f < end:
        a = amp * ((1 - (f - start) / (end - start)) if decay else 1)
        curve.k(f, base + (a if i % 2 == 0 else -a), "io")
        f += period
        i += 1
    curve.k(end, base, "io")


# ---- the rig ----------------------------------------------------------------------------------
# name, symbol, top-left in Zibbo's frame, pivot in the part's units, parent
PARTS = [
    ("shadow", "zibbo/shadow.svg", (40, 322), (90, 18), None),
    ("jetpack", "zibbo/jetpack.svg", (55, 168), (75, 40), "body"),
    ("flame_left", None, (71, 260), (20, 4), "body"),
    ("flame_right", None, (139, 260), (20, 4), "body"),
    ("leg_left", "zibbo/leg_left.svg", (86, 276), (22, 2), "root"),
    ("leg_right", "zibbo/leg_right.svg", (130, 276), (22, 2), "root"),
    ("arm_left", "zibbo/arm_left.svg", (22, 176), (30, 8), "body"),
    ("body", "zibbo/body.svg", (55, 160), (75, 64), "root"),
    ("arm_right", "zibbo/arm_right.svg", (194, 176), (14, 8), "body"),
    ("antenna", "zibbo/antenna.svg", (116, 0), (14, 50), "head"),
    ("head", "zibbo/head.svg", (30, 40), (100, 136), "body"),
    ("eye_left", None, (72, 84), (18, 22), "head"),
    ("eye_right", None, (124, 84), (18, 22), "head"),
]
NESTED = {"flame_left": "ZibboFlame", "flame_right": "ZibboFlame", "eye_left": "ZibboEyeLeft",
          "eye_right": "ZibboEyeRight"}
FEET = (130.0, 340.0)


class Joint:
    def __init__(self):
        self.dx, self.dy, self.rot = Curve(), Curve(), Curve()
        self.sx, self.sy = Curve(1.0), Curve(1.0)
        self.alpha = Curve(1.0)


J = {name: Joint() for name, *_ in PARTS}
J["root"] = Joint()
ROOT_X, ROOT_Y = Curve(REST[0]), Curve(REST[1])


def mat(tx, ty, rot_deg, sx, sy, px, py):
    """T(tx,ty) R(rot) S(sx,sy) T(-px,-py) as (a, b, c, d, e, f): x' = a x + c y + e."""
    r = math.radians(rot_deg)
    cs, sn = math.cos(r), math.sin(r)
    a, b, c, d = cs * sx, sn * sx, -sn * sy, cs * sy
    return (a, b, c, d, tx - (a * px + c * py), ty - (b * px + d * py))


def mul(m, n):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return (a * A + c * B, b * A + d * B, a * C + c * D, b * C + d * D, a * E + c * F + e, b * E + d * F + f)


def apply(m, p):
    a, b, c, d, e, f = m
    return (a * p[0] + c * p[1] + e, b * p[0] + d * p[1] + f)


def pose(frame):
    """Each part's (x, y, rotation, scaleX, scaleY, alpha) in the 640 x 1136 frame."""
    r = J["root"]
    root = mat(ROOT_X.at(frame), ROOT_Y.at(frame), r.rot.at(frame), SCALE * r.sx.at(frame),
               SCALE * r.sy.at(frame), *FEET)
    world = {"root": root}
    out = {}
    for name, _, at, piv, parent in sorted(PARTS, key=lambda p: ["root", "body", "head"].index(p[4])
                                           if p[4] in ("root", "body", "head") else -1):
        if name == "shadow":  # stays on the ground under the feet, smaller and fainter as he rises
            lift = max(0.0, REST[1] - ROOT_Y.at(frame))
            near = max(0.0, 1 - lift / 160.0)
            s = SCALE * (0.6 + 0.4 * near)
            out[name] = (ROOT_X.at(frame), REST[1] + 2, 0.0, s * J["root"].sx.at(frame), s, near)
            continue
        j = J[name]
        pz = (at[0] + piv[0], at[1] + piv[1])  # the joint, in Zibbo's frame
        joint = mat(pz[0] + j.dx.at(frame), pz[1] + j.dy.at(frame), j.rot.at(frame), j.sx.at(frame),
                    j.sy.at(frame), *pz)
        chain = mul(world["root"] if parent in (None, "root") else world[parent], joint)
        world[name] = chain
        m = mul(chain, (1, 0, 0, 1, at[0], at[1]))  # the part's own units to the design frame
        x, y = apply(m, piv)
        a, b, c, d, _, _ = m
        sx = math.hypot(a, b)
        rot = math.degrees(math.atan2(b, a))
        sy = (a * d - b * c) / sx
        out[name] = (x, y, rot, sx, sy, j.alpha.at(frame))
    return out


# ---- fly-in: 2 .. 185 -------------------------------------------------------------------------
rt = J["root"]
ROOT_X.k(1, 650).k(2, 650).k(40, 150, "io").k(78, 470, "io").k(112, 250, "io").k(132, 320, "io")
ROOT_Y.k(1, 40).k(2, 40).k(40, 420, "out").k(78, 560, "io").k(112, 640, "io").k(132, 700, "io")
# the hover before touching down: a bob on the jets, then the drop onto the feet
ROOT_Y.k(139, 690, "io").k(147, REST[1], "qin")
ROOT_X.k(147, REST[0], "io")
rt.rot.k(2, 28).k(24, 22, "io").k(40, -18, "io").k(60, -20, "io").k(78, 16, "io").k(96, 14, "io")
rt.rot.k(112, -8, "io").k(132, 2, "io").k(140, 0, "io")
rt.sx.k(2, 0.62).k(60, 0.9, "out").k(120, 1.0, "io")
rt.sy.k(2, 0.62).k(60, 0.9, "out").k(120, 1.0, "io")
# touch-down: squash, stretch back, settle
rt.sx.k(144, 0.96).k(147, 0.97, "lin").k(150, 1.16, "qout").k(155, 0.95, "io").k(160, 1.03, "io").k(166, 1.0, "io")
rt.sy.k(144, 1.05).k(147, 1.04, "lin").k(150, 0.83, "qout").k(155, 1.06, "io").k(160, 0.98, "io").k(166, 1.0, "io")

body, head, ant = J["body"], J["head"], J["antenna"]
arm_l, arm_r, leg_l, leg_r = J["arm_left"], J["arm_right"], J["leg_left"], J["leg_right"]
# flying: arms swept back, legs trailing behind the lean (they follow a few frames late)
for arm, sign in ((arm_l, 1), (arm_r, -1)):
    arm.rot.k(2, 38 * sign).k(40, 30 * sign, "io").k(78, 40 * sign, "io").k(132, 26 * sign, "io")
    arm.rot.k(143, 46 * sign, "io").k(150, -8 * sign, "qout").k(156, 4 * sign, "io").k(160, 0, "io")
for leg, sign in ((leg_l, 1), (leg_r, -1)):
    leg.rot.k(2, -16).k(30, -14, "io").k(48, 14, "io").k(66, 16, "io").k(88, -12, "io")
    leg.rot.k(106, -10, "io").k(122, 6, "io").k(138, 0, "io")
    leg.rot.k(147, 0).k(150, 7 * sign, "out").k(156, 0, "io")
    leg.dy.k(138, 0).k(146, -8, "io").k(149, 0, "qin")
head.rot.k(2, -10).k(40, 12, "io").k(60, 10, "io").k(78, -10, "io").k(112, 6, "io").k(138, 0, "io")
head.dy.k(146, 0).k(150, 10, "qout").k(156, -5, "io").k(162, 2, "io").k(168, 0, "io")
body.dy.k(146, 0).k(150, 5, "qout").k(156, -2, "io").k(162, 0, "io")
ant.rot.k(2, 16).k(42, -20, "io").k(80, 18, "io").k(114, -12, "io").k(140, 6, "io").k(146, 0, "io")
wobble(ant.rot, 148, 180, 22, 4)
# jets on while flying, out as he lands
for fl in (J["flame_left"], J["flame_right"]):
    fl.sy.k(2, 1.15).k(120, 1.0, "io").k(136, 1.25, "io").k(145, 0.9, "io").k(150, 0.0, "in")
    fl.alpha.k(2, 1).k(144, 1).k(150, 0, "lin")
    fl.sx.k(2, 1).k(145, 1).k(150, 0.6, "lin")
# hello: a wave with the right arm, head tilted to it
arm_r.rot.k(162, 0).k(168, -150, "back").k(172, -128, "io").k(176, -152, "io").k(180, -132, "io")
arm_r.rot.k(185, 0, "io")
head.rot.k(162, 0).k(168, 8, "io").k(180, 8, "io").k(185, 0, "io")
J["eye_left"].dx.k(162, 0).k(168, 4, "io").k(180, 4).k(185, 0, "io")
J["eye_right"].dx.k(162, 0).k(168, 4, "io").k(180, 4).k(185, 0, "io")

# ---- tap-foot: 187 .. 235 -------------------------------------------------------------------
# hands on hips, head cocked, the right foot taps three times; each tap bobs the body
arm_l.rot.k(187, 0).k(193, 24, "out").k(229, 24).k(235, 0, "io")
arm_r.rot.k(187, 0).k(193, -24, "out").k(229, -24).k(235, 0, "io")
head.rot.k(187, 0).k(194, -9, "io").k(228, -9).k(235, 0, "io")
ant.rot.k(187, 0).k(194, 10, "io").k(200, -8, "io").k(228, -3, "io").k(232, 7, "io").k(235, 0, "io")
for eye in (J["eye_left"], J["eye_right"]):
    eye.dx.k(187, 0).k(194, -5, "io").k(228, -5).k(235, 0, "io")
for i, f in enumerate((196, 207, 218)):
    leg_r.rot.k(f - 4, 0, "io").k(f, -14, "out").k(f + 4, 0, "qin")
    leg_r.dy.k(f - 4, 0, "io").k(f, -10, "out").k(f + 4, 0, "qin")
    body.dy.k(f - 4, 0, "io").k(f + 4, 3, "qin").k(f + 7, 0, "out")
    head.dy.k(f - 4, 0, "io").k(f + 5, 4, "qin").k(f + 8, 0, "out")
rt.sy.k(187, 1).k(235, 1)
rt.sx.k(187, 1).k(235, 1)

# ---- weight shift: 236 .. 296 ---------------------------------------------------------------
# the hips sway to one leg, then the other; head and antenna follow late
rt.rot.k(236, 0).k(250, -5, "io").k(270, 5, "io").k(286, -2, "io").k(296, 0, "io")
body.dx.k(236, 0).k(250, -7, "io").k(270, 7, "io").k(286, -2, "io").k(296, 0, "io")
head.rot.k(236, 0).k(254, 7, "io").k(274, -7, "io").k(290, 2, "io").k(296, 0, "io")
ant.rot.k(236, 0).k(258, -12, "io").k(278, 12, "io").k(292, -4, "io").k(296, 0, "io")
leg_l.rot.k(236, 0).k(250, 4, "io").k(270, -7, "io").k(286, 2, "io").k(296, 0, "io")
leg_r.rot.k(236, 0).k(250, 7, "io").k(270, -4, "io").k(286, 2, "io").k(296, 0, "io")
leg_l.dy.k(236, 0).k(250, 0, "io").k(270, -5, "io").k(286, 0, "io")
leg_r.dy.k(236, 0).k(250, -5, "io").k(270, 0, "io").k(286, 0, "io")
arm_l.rot.k(236, 0).k(252, 12, "io").k(272, -8, "io").k(290, 3, "io").k(296, 0, "io")
arm_r.rot.k(236, 0).k(252, 8, "io").k(272, -12, "io").k(290, -3, "io").k(296, 0, "io")
for eye in (J["eye_left"], J["eye_right"]):
    eye.dx.k(236, 0).k(252, -4, "io").k(272, 4, "io").k(290, 0, "io")
rt.sy.k(236, 1).k(243, 0.98, "io").k(250, 1.01, "io").k(262, 0.98, "io").k(270, 1.01, "io").k(296, 1, "io")

# ---- take-off: 297 .. 382 -------------------------------------------------------------------
# anticipation (a deep crouch, arms back, jets sputter), the launch stretch, then up and away
rt.sx.k(297, 1).k(310, 1.14, "io").k(316, 1.14).k(320, 0.86, "qout").k(330, 0.93, "io").k(350, 0.9, "io")
rt.sy.k(297, 1).k(310, 0.84, "io").k(316, 0.84).k(320, 1.2, "qout").k(330, 1.08, "io").k(350, 1.12, "io")
ROOT_Y.k(297, REST[1]).k(316, REST[1]).k(328, 700, "out").k(382, -420, "qin")
ROOT_X.k(297, REST[0]).k(316, REST[0]).k(382, 380, "io")
rt.rot.k(297, 0).k(316, 0).k(328, 4, "io").k(382, 10, "io")
arm_l.rot.k(297, 0).k(310, -18, "io").k(316, -20).k(320, 150, "qout").k(332, 162, "io").k(382, 166, "io")
arm_r.rot.k(297, 0).k(310, 18, "io").k(316, 20).k(320, -150, "qout").k(332, -162, "io").k(382, -166, "io")
head.rot.k(297, 0).k(310, 0).k(318, 0).k(382, 0)
head.dy.k(297, 0).k(310, 9, "io").k(316, 9).k(320, -8, "qout").k(330, 0, "io")
body.dy.k(297, 0).k(310, 4, "io").k(316, 4).k(320, -3, "qout").k(330, 0, "io")
wobble(ant.rot, 318, 346, 20, 4)
for leg, sign in ((leg_l, 1), (leg_r, -1)):
    leg.rot.k(297, 0).k(316, 0).k(322, 0).k(332, -8 * sign, "io").k(350, 6 * sign, "io").k(382, -4 * sign, "io")
for fl in (J["flame_left"], J["flame_right"]):
    fl.alpha.k(296, 0).k(303, 0).k(305, 1, "lin").k(382, 1)
    fl.sx.k(296, 0.6).k(303, 0.6).k(306, 0.8, "out").k(318, 0.8).k(322, 1.1, "qout").k(382, 1.05)
    fl.sy.k(296, 0).k(303, 0).k(306, 0.35, "out").k(309, 0.15, "io").k(312, 0.4, "io").k(316, 0.3, "io")
    fl.sy.k(320, 1.5, "qout").k(340, 1.3, "io").k(382, 1.35, "io")
for eye in (J["eye_left"], J["eye_right"]):
    eye.dy.k(297, 0).k(316, 3, "io").k(320, -3, "qout").k(330, -2).k(382, -2)

# ---- bake -------------------------------------------------------------------------------------
PROPS = ["x", "y", "rotation", "scaleX", "scaleY", "alpha"]
TOL = {"x": 0.3, "y": 0.3, "rotation": 0.25, "scaleX": 0.004, "scaleY": 0.004, "alpha": 0.01}
DEFAULT = {"rotation": 0.0, "scaleX": 1.0, "scaleY": 1.0, "alpha": 1.0}


def simplify(values, tol):
    """Keeps the fewest frames whose straight lines stay within tol of every baked frame."""
    def fits(a, b):
        for g in range(a + 1, b):
            v = values[a] + (values[b] - values[a]) * (g - a) / (b - a)
            if abs(v - values[g]) > tol:
                return False
        return True

    keep, anchor = [1], 1
    for f in range(2, FRAMES):
        if f in KEEP or not fits(anchor, f + 1):
            keep.append(f)
            anchor = f
    keep.append(FRAMES)
    return keep


def rnd(v, prop):
    return round(v, 1 if prop in ("x", "y") else (2 if prop == "rotation" else 4))


def build():
    baked = {name: {p: [None] * (FRAMES + 1) for p in PROPS} for name, *_ in PARTS}
    for f in range(1, FRAMES + 1):
        for name, vals in pose(f).items():
            for p, v in zip(PROPS, vals):
                baked[name][p][f] = v
    children, tracks = [], []
    for name, symbol, at, piv, parent in PARTS:
        first = {p: baked[name][p][1] for p in PROPS}
        child = {"name": name}
        if name in NESTED:
            child["clip"] = NESTED[name]
        else:
            child["symbol"] = symbol
        child["x"], child["y"] = rnd(first["x"], "x"), rnd(first["y"], "y")
        child["pivot"] = [piv[0], piv[1]]
        children.append(child)
        for p in PROPS:
            vals = baked[name][p]
            if all(abs(v - vals[1]) < TOL[p] for v in vals[1:]):
                if p in ("x", "y"):
                    continue
                if abs(vals[1] - DEFAULT[p]) < TOL[p]:
                    continue
            frames = simplify(vals, TOL[p])
            keys = [{"frame": f, "value": rnd(vals[f], p)} for f in frames]
            tracks.append({"target": name, "prop": p, "keys": keys})
    return {
        "name": "ZibboIntroView",
        "fps": 30,
        "frames": FRAMES,
        "size": [640, 1136],
        "labels": LABELS,
        "stops": STOPS,
        "children": children,
        "tracks": tracks,
    }


def dump(clip):
    lines = ["{"]
    head = {k: clip[k] for k in ("name", "fps", "frames", "size", "labels", "stops")}
    for k, v in head.items():
        lines.append(f'  "{k}": {json.dumps(v)},')
    lines.append('  "children": [')
    lines.append(",\n".join("    " + json.dumps(c) for c in clip["children"]))
    lines.append("  ],")
    lines.append('  "tracks": [')
    out = []
    for t in clip["tracks"]:
        keys = ", ".join(json.dumps(k) for k in t["keys"])
        out.append(f'    {{"target": "{t["target"]}", "prop": "{t["prop"]}", "keys": [{keys}]}}')
    lines.append(",\n".join(out))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    text = dump(build())
    if "--check" in sys.argv:
        sys.exit(0 if OUT.read_text() == text else "ZibboIntroView.json is stale: run tools/zibbo/make_intro_timeline.py")
    OUT.write_text(text)
    print(f"wrote {OUT.relative_to(ROOT)} ({len(text)} bytes)")
