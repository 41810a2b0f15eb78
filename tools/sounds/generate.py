#!/usr/bin/env python3
"""Makes every sound of Vezur Izavur from nothing: sox synthesises the notes, drums and effects,
espeak-ng speaks Zibbo's words, this script arranges and mixes them, measures their loudness and
evens it out, and oggenc writes the Ogg Vorbis files the game loads.

    python3 tools/sounds/generate.py [--out DIR] [--readme FILE]

Everything is deterministic: sox runs in repeatable mode (-R), oggenc is given a fixed stream
serial number, and there is no other randomness. With the same tool versions the files come out
bit for bit the same (see README.md for the check).
"""

import argparse
import array
import math
import operator
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

RATE = 44100
OGG_QUALITY = "3"
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# Loudness targets (LUFS, as heard on two speakers). Speech is the loudest, the music sits well
# below it, effects in between.
TARGET_MUSIC = -24.0
TARGET_SPEECH = -16.0
TARGET_EFFECT = -18.0
TARGET_QUIET_EFFECT = -21.0  # sounds that repeat under other sounds
PEAK_LIMIT = 10 ** (-3.0 / 20)  # sample peaks stay below -3 dBFS, leaving room for sounds that overlap


# --- sox --------------------------------------------------------------------------------------------


EFFECTS = {"lowpass", "highpass", "bandpass", "reverb", "chorus", "echo", "gain", "vol"}


def sox_synth(samples, *args):
    """A mono sound of exactly `samples` samples from sox's synth and any effects after it."""
    args = [str(a) for a in args]
    # synth makes full scale; filters after it would clip, so it is turned down first.
    first = next((i for i, a in enumerate(args) if a in EFFECTS), len(args))
    args = args[:first] + ["vol", "0.25"] + args[first:]
    cmd = ["sox", "-R", "-q", "-r", str(RATE), "-c", "1", "-n", "-t", "f32", "-", "synth", f"{samples}s"] + args
    out = subprocess.run(cmd, check=True, stdout=subprocess.PIPE).stdout
    a = array.array("f")
    a.frombytes(out)
    return fit(list(a), samples)


def sox_effects(channels, *effects, out_channels=None):
    """Runs float channels (lists of equal length) through sox effects; returns the channels."""
    n = len(channels)
    # sox reads floats beyond full scale as clipped: hand it a quiet copy and scale back after.
    p = peak(channels)
    g = 0.25 / p if p > 0.25 else 1.0
    inter = array.array("f", interleave([scaled(ch, g) for ch in channels]))
    cmd = ["sox", "-R", "-q", "-t", "f32", "-r", str(RATE), "-c", str(n), "-",
           "-t", "f32", "-c", str(out_channels or n), "-"] + [str(e) for e in effects]
    out = subprocess.run(cmd, check=True, input=inter.tobytes(), stdout=subprocess.PIPE).stdout
    a = array.array("f")
    a.frombytes(out)
    return [scaled(ch, 1 / g) for ch in deinterleave(list(a), out_channels or n)]


def interleave(channels):
    if len(channels) == 1:
        return channels[0]
    out = [0.0] * (len(channels[0]) * len(channels))
    for k, ch in enumerate(channels):
        out[k::len(channels)] = ch
    return out


def deinterleave(data, n):
    return [data[k::n] for k in range(n)]


def fit(x, samples):
    if len(x) >= samples:
        return x[:samples]
    return x + [0.0] * (samples - len(x))


def secs(s):
    return int(round(s * RATE))


# --- mixing -----------------------------------------------------------------------------------------


class Mix:
    """A stereo buffer that notes are added into."""

    def __init__(self, samples):
        self.left = [0.0] * samples
        self.right = [0.0] * samples

    def __len__(self):
        return len(self.left)

    def add(self, mono, at, gain=1.0, pan=0.0):
        # Constant-power pan: -1 left, 0 centre (both at 0.707), 1 right.
        angle = (pan + 1) * math.pi / 4
        for buf, g in ((self.left, gain * math.cos(angle) * math.sqrt(2)),
                       (self.right, gain * math.sin(angle) * math.sqrt(2))):
            end = min(len(buf), at + len(mono))
            if end <= at or g == 0:
                continue
            n = end - at
            buf[at:end] = list(map(operator.add, buf[at:end], map(g.__mul__, mono[:n])))

    def add_stereo(self, left, right, at, gain=1.0):
        for buf, src in ((self.left, left), (self.right, right)):
            end = min(len(buf), at + len(src))
            if end > at:
                buf[at:end] = list(map(operator.add, buf[at:end], map(gain.__mul__, src[:end - at])))

    def channels(self):
        return [self.left, self.right]


def osc(n, freq, wave="sine"):
    """An oscillator whose frequency may move: `freq` is a number or a function of the time in
    seconds. Used where sox's synth cannot bend a tone the way we want (vibrato, warbles)."""
    f = freq if callable(freq) else (lambda t, c=freq: c)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        p = phase % 1.0
        if wave == "sine":
            v = math.sin(2 * math.pi * p)
        elif wave == "saw":
            v = 2 * p - 1
        elif wave == "square":
            v = 1.0 if p < 0.5 else -1.0
        else:  # triangle
            v = 4 * p - 1 if p < 0.5 else 3 - 4 * p
        out[i] = v
        phase += f(i / RATE) / RATE
    return out


def lfo(n, rate, depth, offset=1.0):
    return [offset + depth * math.sin(2 * math.pi * rate * i / RATE) for i in range(n)]


def scaled(x, g):
    return list(map(g.__mul__, x))


def added(a, b):
    n = max(len(a), len(b))
    return list(map(operator.add, fit(a, n), fit(b, n)))


def multiplied(a, b):
    return list(map(operator.mul, a, b))


def envelope(samples, attack, release, shape=1.0):
    """Linear attack, then a power-curve decay to zero over `release` (None: hold to the end)."""
    env = [1.0] * samples
    a = max(1, secs(attack))
    for i in range(min(a, samples)):
        env[i] = i / a
    if release is not None:
        r = max(1, min(samples, secs(release)))
        start = samples - r
        for i in range(r):
            env[start + i] *= (1 - i / r) ** shape
    return env


def decay(samples, seconds_to_silence, attack=0.002):
    """A percussive envelope: a short attack, then an exponential fall (-60 dB at the end)."""
    env = [0.0] * samples
    a = max(1, secs(attack))
    k = math.log(1000.0) / max(1, secs(seconds_to_silence))
    for i in range(samples):
        env[i] = (i / a if i < a else 1.0) * math.exp(-k * max(0, i - a))
    return env


# --- loudness (ITU-R BS.1770 / EBU R128) ---------------------------------------------------------


def k_weighted(x):
    """The two K-weighting stages (a high shelf and the RLB high-pass) at any sample rate."""
    fs = RATE
    # Stage 1: the head's high shelf.
    f0, g, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / fs)
    vh = 10 ** (g / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    s1 = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    # Stage 2: the high-pass.
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / fs)
    d = 1 + k / q + k * k
    s2 = (1.0, -2.0, 1.0, 2 * (k * k - 1) / d, (1 - k / q + k * k) / d)
    for b0, b1, b2, a1, a2 in (s1, s2):
        y = [0.0] * len(x)
        x1 = x2 = y1 = y2 = 0.0
        for i, v in enumerate(x):
            o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, o
            y[i] = o
        x = y
    return x


def loudness(channels):
    """Integrated loudness in LUFS as heard on two speakers (a mono sound plays on both).

    Sounds of at least 400 ms: gated (absolute -70 LUFS, relative -10 LU) over 400 ms blocks
    with 75 % overlap. Shorter sounds: their mean square over their whole length.
    """
    if len(channels) == 1:
        channels = [channels[0], channels[0]]
    squares = []
    for ch in channels:
        w = k_weighted(ch)
        sq = [0.0] * (len(w) + 1)  # running sums of squares
        acc = 0.0
        for i, v in enumerate(w):
            acc += v * v
            sq[i + 1] = acc
        squares.append(sq)
    n = len(channels[0])
    block, step = secs(0.4), secs(0.1)

    def power(a, b):
        return sum((sq[b] - sq[a]) / (b - a) for sq in squares)

    if n < block:
        p = power(0, n)
        return -0.691 + 10 * math.log10(p) if p > 0 else -math.inf
    blocks = [power(s, s + block) for s in range(0, n - block + 1, step)]
    gated = [p for p in blocks if p > 0 and -0.691 + 10 * math.log10(p) > -70]
    if not gated:
        return -math.inf
    relative = -0.691 + 10 * math.log10(sum(gated) / len(gated)) - 10
    gated = [p for p in gated if -0.691 + 10 * math.log10(p) > relative]
    return -0.691 + 10 * math.log10(sum(gated) / len(gated))


def peak(channels):
    return max(max(map(abs, ch)) for ch in channels)


# --- writing --------------------------------------------------------------------------------------


def normalise(channels, target):
    """Gain to the loudness target; a peak that would pass the limit is softly limited."""
    gain = 10 ** ((target - loudness(channels)) / 20)
    out = [scaled(ch, gain) for ch in channels]
    if peak(out) > PEAK_LIMIT:
        out = [soft_limit(ch) for ch in out]
        # The limiter took a little loudness off; give back what it can.
        for _ in range(3):
            gain = 10 ** ((target - loudness(out)) / 20)
            if gain <= 1.001:
                break
            out = [soft_limit(scaled(ch, gain)) for ch in out]
    return out


def soft_limit(x):
    """Leaves quiet samples alone and bends the loud ones smoothly under the limit."""
    knee = PEAK_LIMIT * 0.7
    room = PEAK_LIMIT - knee
    out = []
    for v in x:
        a = abs(v)
        if a > knee:
            a = knee + room * math.tanh((a - knee) / room)
            v = math.copysign(a, v)
        out.append(v)
    return out


def write_ogg(name, channels, out_dir, tmp):
    wav = os.path.join(tmp, name + ".wav")
    raw = array.array("f", interleave(channels)).tobytes()
    subprocess.run(["sox", "-R", "-q", "-t", "f32", "-r", str(RATE), "-c", str(len(channels)), "-",
                    "-b", "16", wav], check=True, input=raw)
    ogg = os.path.join(out_dir, name + ".ogg")
    # A fixed serial number per name, so that the same sound always gives the same file.
    serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
    subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", str(serial), "--discard-comments",
                    "-o", ogg, wav], check=True)
    return ogg


def decode(ogg):
    out = subprocess.run(["sox", "-R", "-q", ogg, "-t", "f32", "-"], check=True, stdout=subprocess.PIPE).stdout
    info = subprocess.run(["soxi", "-c", ogg], check=True, stdout=subprocess.PIPE, text=True).stdout
    a = array.array("f")
    a.frombytes(out)
    return deinterleave(list(a), int(info.strip()))


# --- notes and instruments --------------------------------------------------------------------------

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    n = NOTE[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + n


def hz(note):
    m = midi(note) if isinstance(note, str) else note
    return 440.0 * 2 ** ((m - 69) / 12)


_cache = {}


def cached(key, make):
    if key not in _cache:
        _cache[key] = make()
    return _cache[key]


def pluck(note, seconds):
    n = secs(seconds)
    f = hz(note)
    return cached(("pluck", f, n), lambda: multiplied(
        sox_synth(n, "pluck", f"{f:.4f}", "lowpass", 5000), envelope(n, 0.002, min(0.08, seconds / 2))))


def bell(note, seconds):
    """A glockenspiel-like tone: a sine with a faint inharmonic partial, ringing away."""
    n = secs(seconds)
    f = hz(note)

    def make():
        body = multiplied(sox_synth(n, "sine", f"{f:.4f}"), decay(n, seconds))
        shimmer = multiplied(sox_synth(n, "sine", f"{f * 2.76:.4f}"), decay(n, seconds * 0.3))
        return added(body, scaled(shimmer, 0.25))
    return cached(("bell", f, n), make)


def marimba(note, seconds):
    n = secs(seconds)
    f = hz(note)

    def make():
        body = multiplied(sox_synth(n, "sine", f"{f:.4f}"), decay(n, min(seconds, 0.9)))
        knock = multiplied(sox_synth(n, "sine", f"{f * 4:.4f}"), decay(n, 0.08))
        return added(body, scaled(knock, 0.18))
    return cached(("marimba", f, n), make)


def epiano(note, seconds):
    """A warm electric-piano tone: a sine, a little second harmonic, a soft tine at the start."""
    n = secs(seconds)
    f = hz(note)

    def make():
        body = multiplied(sox_synth(n, "sine", f"{f:.4f}"), decay(n, max(1.2, seconds * 1.4), attack=0.004))
        warm = multiplied(sox_synth(n, "sine", f"{2 * f:.4f}"), decay(n, 0.6))
        tine = multiplied(sox_synth(n, "sine", f"{7 * f:.4f}"), decay(n, 0.05))
        tone = added(added(body, scaled(warm, 0.3)), scaled(tine, 0.05))
        return multiplied(tone, envelope(n, 0.003, 0.06))
    return cached(("epiano", f, n), make)


def pad(note, seconds, brightness=1800, wave="sawtooth"):
    n = secs(seconds)
    f = hz(note)

    def make():
        a = sox_synth(n, wave, f"{f * 0.997:.4f}", "lowpass", brightness, "lowpass", brightness)
        b = sox_synth(n, wave, f"{f * 1.003:.4f}", "lowpass", brightness, "lowpass", brightness)
        return multiplied(added(a, b), envelope(n, min(0.25, seconds / 3), min(0.4, seconds / 2)))
    return cached(("pad", f, n, brightness, wave), make)


def bass(note, seconds, brightness=700):
    n = secs(seconds)
    f = hz(note)

    def make():
        tone = sox_synth(n, "triangle", f"{f:.4f}", "lowpass", brightness)
        sub = sox_synth(n, "sine", f"{f:.4f}")
        return multiplied(added(scaled(tone, 0.7), scaled(sub, 0.5)), envelope(n, 0.005, min(0.05, seconds / 3)))
    return cached(("bass", f, n, brightness), make)


def flute(note, seconds):
    """A soft, breathy lead: a sine with a slow vibrato and a whisper of noise."""
    n = secs(seconds)
    f = hz(note)

    def make():
        # A vibrato that comes in after the attack, as a player's would.
        tone = osc(n, lambda t: f * (1 + 0.004 * min(1.0, t / 0.3) * math.sin(2 * math.pi * 5 * t)))
        tone = multiplied(tone, lfo(n, 5, 0.05))
        breath = sox_synth(n, "pinknoise", "bandpass", f"{f * 2:.1f}", "2q")
        return multiplied(added(tone, scaled(breath, 0.04)), envelope(n, 0.06, min(0.25, seconds / 2)))
    return cached(("flute", f, n), make)


def kick(gain=1.0):
    n = secs(0.3)
    return scaled(cached("kick", lambda: multiplied(
        sox_synth(n, "sine", "150/42"), decay(n, 0.3, attack=0.001))), gain)


def snare(gain=1.0):
    n = secs(0.2)

    def make():
        noise = multiplied(sox_synth(n, "whitenoise", "bandpass", 3000, "1.2q"), decay(n, 0.16))
        body = multiplied(sox_synth(n, "sine", "210/160"), decay(n, 0.07))
        return added(scaled(noise, 0.8), scaled(body, 0.5))
    return scaled(cached("snare", make), gain)


def clap(gain=1.0):
    n = secs(0.18)

    def make():
        noise = sox_synth(n, "whitenoise", "bandpass", 1600, "1.5q")
        env = [0.0] * n
        for start in (0, secs(0.011), secs(0.022)):  # a clap is a few hands a hair apart
            for i, v in enumerate(decay(n - start, 0.02 if start < secs(0.02) else 0.15)):
                env[start + i] = max(env[start + i], v)
        return multiplied(noise, env)
    return scaled(cached("clap", make), gain)


def hat(gain=1.0, open_=False):
    length = 0.22 if open_ else 0.05
    n = secs(length)
    return scaled(cached(("hat", open_), lambda: multiplied(
        sox_synth(n, "whitenoise", "highpass", 7000, "highpass", 7000), decay(n, length, attack=0.0005))), gain)


def shaker(gain=1.0):
    n = secs(0.09)
    return scaled(cached("shaker", lambda: multiplied(
        sox_synth(n, "whitenoise", "bandpass", 6000, "0.8q"), envelope(n, 0.025, 0.06, 2.0))), gain)


# --- music ----------------------------------------------------------------------------------------


class Song:
    """A loop of whole bars. Notes are placed by beat; whatever rings past the end of the loop is
    folded back onto its start, so that the loop point is seamless (no click, no gap)."""

    TAIL = 3.0

    def __init__(self, beat_samples, beats):
        self.beat = beat_samples
        self.length = beat_samples * beats
        self.mix = Mix(self.length + secs(self.TAIL))

    def at(self, beat):
        return int(round(beat * self.beat))

    def dur(self, beats):
        return beats * self.beat / RATE

    def add(self, sound, beat, gain=1.0, pan=0.0):
        self.mix.add(sound, self.at(beat), gain, pan)

    def finish(self, *effects):
        channels = self.mix.channels()
        if effects:
            channels = sox_effects(channels, *effects)
        n = self.length
        looped = []
        for ch in channels:
            ch = fit(ch, n + secs(self.TAIL))
            head, tail = ch[:n], ch[n:]
            looped.append(list(map(operator.add, head, fit(tail, n))))
        return looped


def chord_notes(name, octave):
    """Root, third and fifth of a major or minor chord ("C", "Am", "Bb") from `octave`."""
    m = re.fullmatch(r"([A-G][#b]?)(m?)", name)
    root = midi(m.group(1) + str(octave))
    return [root, root + (3 if m.group(2) else 4), root + 7]


def intro_music():
    """Bright and welcoming: C major at 120 bpm, eight bars, a marimba tune over a glowing pad."""
    song = Song(secs(0.5), 32)
    chords = ["C", "G", "Am", "F", "C", "G", "F", "G"]
    tune = [  # (beat in bar, note, beats)
        [(0, "E5", 1), (1, "G5", 1), (2, "C6", 1.5), (3.5, "B5", 0.5)],
        [(0, "D6", 1), (1, "B5", 1), (2, "G5", 2)],
        [(0, "A5", 1), (1, "C6", 1), (2, "E6", 1.5), (3.5, "D6", 0.5)],
        [(0, "C6", 1), (1, "A5", 1), (2, "F5", 2)],
        [(0, "E5", 0.5), (0.5, "F5", 0.5), (1, "G5", 1), (2, "C6", 1), (3, "E6", 1)],
        [(0, "D6", 1.5), (1.5, "C6", 0.5), (2, "B5", 1), (3, "G5", 1)],
        [(0, "A5", 1), (1, "C6", 1), (2, "F6", 1), (3, "E6", 0.5), (3.5, "D6", 0.5)],
        [(0, "D6", 1), (1, "B5", 1), (2, "G5", 1.5)],
    ]
    for bar, chord in enumerate(chords):
        b = bar * 4
        notes = chord_notes(chord, 4)
        for k, m in enumerate(notes):
            song.add(pad(m, song.dur(4.3), 1600), b, 0.05, (-0.5, 0.0, 0.5)[k])
        root = chord_notes(chord, 2)[0]
        for beat, beats, m in ((0, 1, root), (1.5, 0.5, root), (2, 1, root), (3, 0.5, root + 7), (3.5, 0.5, root + 12)):
            song.add(bass(m, song.dur(beats) * 0.9), b + beat, 0.32)
        for beat, note, beats in tune[bar]:
            song.add(marimba(note, song.dur(beats) + 0.4), b + beat, 0.34, -0.2)
            song.add(bell(midi(note) + 12, 0.8), b + beat, 0.035, 0.4)
        if bar >= 4:  # sparkles in the second half
            for k in range(8):
                song.add(bell(notes[k % 3] + 24, 0.5), b + 0.5 * k, 0.03, 0.6 if k % 2 else -0.6)
        for beat in (0, 2):
            song.add(kick(), b + beat, 0.42)
        for beat in (1, 3):
            song.add(clap(), b + beat, 0.15, 0.1)
        for k in range(8):
            song.add(shaker(), b + 0.5 * k, 0.10 if k % 2 else 0.06, 0.35)
    return song.finish("reverb", 30, 50, 70, 100, 8)


def ingame_music():
    """Light and driving: C major at 126 bpm, eight bars; bouncing bass, a running arpeggio, a
    bell hook in the second half."""
    song = Song(21000, 32)
    chords = ["C", "Am", "F", "G", "C", "Am", "F", "G"]
    hook = [
        [(0, "G5", 0.5), (0.5, "E5", 0.5), (1, "G5", 1), (2.5, "A5", 0.5), (3, "G5", 1)],
        [(0, "E5", 0.5), (0.5, "C5", 0.5), (1, "E5", 1), (2.5, "D5", 0.5), (3, "C5", 1)],
        [(0, "A5", 0.5), (0.5, "F5", 0.5), (1, "A5", 1), (2.5, "C6", 0.5), (3, "A5", 1)],
        [(0, "B5", 0.5), (0.5, "G5", 0.5), (1, "D6", 1), (2, "B5", 0.5), (2.5, "A5", 0.5), (3, "G5", 1)],
    ]
    for bar, chord in enumerate(chords):
        b = bar * 4
        notes = chord_notes(chord, 4)
        for k, m in enumerate(notes):
            song.add(pad(m, song.dur(4.2), 1200), b, 0.03, (-0.6, 0.0, 0.6)[k])
        root = chord_notes(chord, 2)[0]
        for k in range(8):  # eighths, bouncing between the root and its octave
            m = root + (12 if k % 2 else 0)
            song.add(bass(m, song.dur(0.5) * 0.8, 900), b + 0.5 * k, 0.30 if k % 2 == 0 else 0.22)
        arp = [notes[0] + 12, notes[1] + 12, notes[2] + 12, notes[1] + 12]
        for k in range(16):
            song.add(pluck(arp[k % 4], song.dur(0.25) + 0.12), b + 0.25 * k, 0.11 if k % 4 == 0 else 0.08, 0.35)
        if bar >= 4:
            for beat, note, beats in hook[bar - 4]:
                song.add(bell(note, song.dur(beats) + 0.5), b + beat, 0.17, -0.25)
                song.add(marimba(note, song.dur(beats) + 0.2), b + beat, 0.12, -0.25)
        for beat in range(4):
            song.add(kick(), b + beat, 0.40)
        for beat in (1, 3):
            song.add(snare(), b + beat, 0.16, 0.05)
        for k in range(16):
            song.add(hat(), b + 0.25 * k, (0.07, 0.03, 0.06, 0.03)[k % 4], 0.3)
        if bar == 7:  # a little fill into the loop point
            for k in range(4):
                song.add(snare(), b + 3 + 0.25 * k, 0.05 + 0.03 * k, 0.05)
    return song.finish("reverb", 20, 50, 50, 100, 5)


def end_music():
    """Warm: F major at 98 bpm, eight bars; electric piano, a soft pad, a flute tune."""
    song = Song(27000, 32)
    chords = ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C"]
    tune = [
        [(0, "A5", 1.5), (1.5, "G5", 0.5), (2, "F5", 2)],
        [(0, "D5", 1), (1, "F5", 1), (2, "A5", 2)],
        [(0, "Bb5", 1.5), (1.5, "A5", 0.5), (2, "G5", 1), (3, "F5", 1)],
        [(0, "G5", 3), (3, "E5", 1)],
        [(0, "F5", 1), (1, "A5", 1), (2, "C6", 2)],
        [(0, "E6", 1.5), (1.5, "D6", 0.5), (2, "C6", 2)],
        [(0, "D6", 1), (1, "C6", 1), (2, "Bb5", 1), (3, "A5", 1)],
        [(0, "G5", 2), (2, "E5", 1), (3, "C5", 1)],
    ]
    for bar, chord in enumerate(chords):
        b = bar * 4
        notes = chord_notes(chord, 3)
        for k, m in enumerate(notes):
            song.add(pad(m + 12, song.dur(4.4), 900, "triangle"), b, 0.10, (-0.5, 0.0, 0.5)[k])
        # Broken chords on the piano: low root, then the chord, twice a bar.
        for half in (0, 2):
            song.add(epiano(notes[0], song.dur(2)), b + half, 0.22, -0.1)
            for k, m in enumerate((notes[1] + 12, notes[2], notes[0] + 12)):
                song.add(epiano(m, song.dur(1.5)), b + half + 0.5 + 0.5 * k, 0.12, 0.25 - 0.15 * k)
        root = chord_notes(chord, 2)[0]
        song.add(bass(root, song.dur(2) * 0.95, 400), b, 0.30)
        song.add(bass(root + 7 if bar % 2 else root, song.dur(2) * 0.95, 400), b + 2, 0.26)
        for beat, note, beats in tune[bar]:
            song.add(flute(note, song.dur(beats) * 0.97), b + beat, 0.20, 0.15)
        for k in range(8):
            song.add(shaker(), b + 0.5 * k, 0.05 if k % 2 else 0.03, -0.3)
        for beat in (0, 2):
            song.add(kick(), b + beat, 0.20)
    return song.finish("reverb", 45, 50, 80, 100, 12)


# --- effects ----------------------------------------------------------------------------------------


def tone(seconds, *synth, env=None):
    n = secs(seconds)
    x = sox_synth(n, *synth)
    return multiplied(x, env if env is not None else envelope(n, 0.003, seconds * 0.9, 2.0))


def place(total, parts):
    """Mixes (sound, start in seconds, gain) into one mono sound of `total` seconds."""
    out = [0.0] * secs(total)
    for sound, start, gain in parts:
        at = secs(start)
        end = min(len(out), at + len(sound))
        out[at:end] = list(map(operator.add, out[at:end], map(gain.__mul__, sound[:end - at])))
    return out


def fx_answer_over():
    n = secs(0.16)
    pop = multiplied(sox_synth(n, "sine", "520/1100"), decay(n, 0.14, attack=0.001))
    click = multiplied(sox_synth(n, "whitenoise", "bandpass", 2500, "2q"), decay(n, 0.012, attack=0.0005))
    return place(0.16, [(pop, 0, 0.8), (click, 0, 0.25)])


def fx_lifeline_over():
    n = secs(0.42)
    bloop = multiplied(multiplied(sox_synth(n, "sine", "380/980"), lfo(n, 30, 0.25)), decay(n, 0.3))
    ding = bell("A6", 0.4)
    return place(0.42, [(bloop, 0, 0.6), (ding, 0.06, 0.35)])


def fx_loading():
    n = secs(0.7)
    swish = multiplied(sox_synth(n, "pinknoise", "bandpass", 1800, "0.7q", "lowpass", 6000), envelope(n, 0.25, 0.45, 1.5))
    blips = [(bell(note, 0.3), 0.12 + 0.11 * k, 0.25) for k, note in enumerate(("C6", "E6", "G6"))]
    return place(0.7, [(swish, 0, 0.5)] + blips)


def fx_chirp():
    n = secs(0.07)
    up = multiplied(sox_synth(n, "sine", "1900/3900"), envelope(n, 0.004, 0.05, 1.5))
    up2 = multiplied(sox_synth(n, "sine", "2200/4300"), envelope(n, 0.004, 0.05, 1.5))
    return place(0.3, [(up, 0, 0.6), (up2, 0.1, 0.6)])


def fx_menu(rising):
    n = secs(0.42)
    sweep = "280/900" if rising else "900/280"
    body = multiplied(sox_synth(n, "sine", sweep), envelope(n, 0.02, 0.3, 1.5))
    air = multiplied(sox_synth(n, "pinknoise", "bandpass", 2500 if rising else 1500, "0.8q"), envelope(n, 0.15, 0.25, 1.5))
    return place(0.42, [(body, 0, 0.55), (air, 0, 0.35)])


def fx_bible():
    """The book opens: a soft choir chord with a harp running up and sparkles above."""
    total = 3.2
    parts = []
    for k, note in enumerate(("D4", "F#4", "A4", "D5", "F#5")):
        n = secs(total)
        voice = sox_synth(n, "sawtooth", f"{hz(note):.4f}", "lowpass", 1400, "lowpass", 1400)
        voice = multiplied(voice, envelope(n, 0.6, 1.6, 1.2))
        parts.append((voice, 0, 0.10))
    for k, note in enumerate(("D5", "F#5", "A5", "D6", "F#6", "A6", "D7")):
        parts.append((pluck(note, 1.2), 0.05 + 0.07 * k, 0.22))
    for k, note in enumerate(("A6", "F#7", "D7", "A7")):
        parts.append((bell(note, 1.0), 0.8 + 0.45 * k, 0.08))
    choir = place(total, parts)
    return sox_effects([choir], "chorus", 0.6, 0.9, 50, 0.4, 0.25, 2, "-t", "reverb", 60, 50, 100)[0]


def fx_lightning():
    """Shock: a crack of electricity, a buzzing zap and a short roll of thunder after it."""
    total = 1.7
    n = secs(total)
    crack = multiplied(sox_synth(secs(0.12), "whitenoise", "highpass", 1200), decay(secs(0.12), 0.1, attack=0.0005))
    gate = [1.0 if v > 0 else 0.25 for v in osc(secs(0.7), 60, "square")]  # the buzz of an arc
    zap = multiplied(multiplied(sox_synth(secs(0.7), "sawtooth", "2200/180"), gate), decay(secs(0.7), 0.65))
    zap = sox_effects([zap], "lowpass", 6000, "highpass", 150)[0]
    sizzle = multiplied(sox_synth(secs(0.6), "whitenoise", "bandpass", 3500, "1q"), decay(secs(0.6), 0.5))
    rumble = multiplied(sox_synth(n, "brownnoise", "lowpass", 500, "highpass", 40), envelope(n, 0.08, 1.5, 1.6))
    return place(total, [(crack, 0, 0.6), (zap, 0.02, 0.9), (sizzle, 0.03, 0.35), (rumble, 0.08, 0.45)])


def fx_freeze():
    """Freeze: a cold gust, glassy tones and crackling ice."""
    total = 1.7
    n = secs(total)
    gust = multiplied(sox_synth(n, "pinknoise", "bandpass", 4000, "1q"), envelope(n, 0.3, 1.2, 1.5))
    parts = [(gust, 0, 0.35)]
    for k, note in enumerate(("E7", "B6", "G#7", "E6", "B7")):
        parts.append((bell(note, 1.2), 0.05 + 0.16 * k, 0.13))
    for k in range(12):  # cracks, spread in a fixed pattern
        at = 0.1 + 0.11 * k + 0.03 * ((k * 7) % 3)
        c = multiplied(sox_synth(secs(0.02), "whitenoise", "highpass", 3000), decay(secs(0.02), 0.015, attack=0.0005))
        parts.append((c, at, 0.18 + 0.05 * (k % 3)))
    return place(total, parts)


def fx_call():
    """Zibbo's call: three dial tones, then a friendly ringing warble."""
    total = 1.7
    parts = []
    for k, (lo, hi) in enumerate(((697, 1209), (852, 1477), (770, 1336))):
        n = secs(0.11)
        beep = added(sox_synth(n, "sine", lo), sox_synth(n, "sine", hi))
        parts.append((multiplied(beep, envelope(n, 0.005, 0.02)), 0.02 + 0.17 * k, 0.3))
    n = secs(0.9)
    warble = osc(n, lambda t: 880 if (t * 18) % 1.0 < 0.5 else 1100)  # a phone's two-tone ring
    warble = multiplied(sox_effects([warble], "lowpass", 3000)[0], envelope(n, 0.02, 0.3))
    ring = multiplied(sox_synth(n, "sine", 1320), decay(n, 0.9))
    parts += [(warble, 0.62, 0.25), (ring, 0.62, 0.15)]
    return place(total, parts)


def fx_success():
    total = 1.4
    parts = []
    for k, note in enumerate(("C5", "E5", "G5", "C6")):
        parts.append((marimba(note, 0.6), 0.09 * k, 0.35))
        parts.append((bell(midi(note) + 12, 0.9), 0.09 * k, 0.12))
    for note in ("C5", "E5", "G5", "C6", "E6"):
        parts.append((bell(note, 1.0), 0.4, 0.12))
    return place(total, parts)


def fx_danger():
    """A heartbeat: two thumps, each with a knock on top so that a phone's small speaker carries
    it too."""
    n = secs(0.14)
    thump = multiplied(sox_synth(n, "sine", "110/55"), decay(n, 0.14, attack=0.002))
    knock = multiplied(sox_synth(n, "triangle", "440/300", "lowpass", 2000), decay(n, 0.07, attack=0.001))
    tick = multiplied(sox_synth(n, "whitenoise", "bandpass", 1500, "2q"), decay(n, 0.02, attack=0.0005))
    beat = added(added(scaled(thump, 0.8), scaled(knock, 0.6)), scaled(tick, 0.2))
    return place(0.42, [(beat, 0, 1.0), (beat, 0.2, 0.75)])


def fx_score_counter():
    """Coins counting up: ten light ticks a second, alternating a third apart."""
    tick_a = multiplied(sox_synth(secs(0.05), "sine", hz("E7")), decay(secs(0.05), 0.045, attack=0.0005))
    tick_b = multiplied(sox_synth(secs(0.05), "sine", hz("C7")), decay(secs(0.05), 0.045, attack=0.0005))
    return place(1.0, [((tick_a if k % 2 == 0 else tick_b), 0.1 * k, 0.6) for k in range(10)])


def fx_fly_in():
    """Zibbo's jets, swelling in and out, so that each round of the loop breathes."""
    total = 1.2
    n = secs(total)
    jet = added(sox_synth(n, "brownnoise", "lowpass", 1400), scaled(sox_synth(n, "pinknoise", "lowpass", 2500), 0.5))
    jet = sox_effects([jet], "highpass", 120)[0]
    hum = sox_effects([osc(n, lambda t: 110 * (1 + 0.02 * math.sin(2 * math.pi * 4 * t)), "saw")], "lowpass", 700)[0]
    env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    return multiplied(added(scaled(jet, 0.5), scaled(hum, 0.25)), env)


def fx_fly_out():
    """The take-off: a rising whoosh."""
    total = 1.0
    n = secs(total)
    air = sox_synth(n, "pinknoise", "lowpass", 3000, "highpass", 200)
    rise = sox_synth(n, "sawtooth", "160/640", "lowpass", 1500)
    env = [math.sin(math.pi * i / n) ** 1.5 for i in range(n)]
    return multiplied(added(scaled(air, 0.5), scaled(rise, 0.3)), env)


def fx_tap():
    """A metal foot tapping: three taps, then a rest before the next round."""
    n = secs(0.12)
    thud = multiplied(sox_synth(n, "sine", "200/90"), decay(n, 0.07, attack=0.001))
    clink = multiplied(sox_synth(n, "sine", 1250), decay(n, 0.09, attack=0.0005))
    click = multiplied(sox_synth(n, "whitenoise", "highpass", 2500), decay(n, 0.01, attack=0.0005))
    tap = place(0.12, [(thud, 0, 0.8), (clink, 0, 0.12), (click, 0, 0.2)])
    return place(1.05, [(tap, 0, 1.0), (tap, 0.3, 0.9), (tap, 0.6, 1.0)])


def fx_shift_weight():
    """A servo whirring one way and back as Zibbo shifts his weight."""
    n = secs(0.32)
    up = multiplied(sox_synth(n, "square", "180/260", "lowpass", 900, "lowpass", 900), envelope(n, 0.04, 0.12, 1.2))
    down = multiplied(sox_synth(n, "square", "260/170", "lowpass", 900, "lowpass", 900), envelope(n, 0.04, 0.12, 1.2))
    return place(1.0, [(up, 0.02, 0.6), (down, 0.5, 0.6)])


# --- Zibbo's voice ----------------------------------------------------------------------------------

# espeak-ng's American voice at a friendly, slightly raised pitch, a little slower than its
# default, then a light robot colour: a ring modulator mixed in softly, a short metallic comb,
# a gentle chorus and a small room.
VOICE = ["-v", "en-us", "-p", "62", "-s", "150", "-a", "160", "-g", "1"]
RING_HZ = 95.0
RING_MIX = 0.22


def speak(text, speed=None, pitch=None, bend=None):
    cmd = ["espeak-ng"] + VOICE + ["--stdout"]
    if speed:
        cmd[cmd.index("-s") + 1] = str(speed)
    if pitch:
        cmd[cmd.index("-p") + 1] = str(pitch)
    wav = subprocess.run(cmd + [text], check=True, stdout=subprocess.PIPE).stdout
    effects = ["gain", -6, "rate", "-v", RATE, "silence", 1, 0.005, "0.2%", "reverse", "silence", 1, 0.005, "0.2%", "reverse"]
    if bend:
        effects += ["bend", bend]
    out = subprocess.run(["sox", "-R", "-G", "-q", "-t", "wav", "-", "-t", "f32", "-c", "1", "-"] + [str(e) for e in effects],
                         check=True, input=wav, stdout=subprocess.PIPE).stdout
    a = array.array("f")
    a.frombytes(out)
    dry = list(a)
    n = len(dry)
    carrier = [math.sin(2 * math.pi * RING_HZ * i / RATE) for i in range(n)]
    robot = added(scaled(dry, 1 - RING_MIX), scaled(multiplied(dry, carrier), RING_MIX * 1.4))
    # A little room at each end for the effects to ring out.
    robot = [0.0] * secs(0.02) + robot + [0.0] * secs(0.25)
    wet = sox_effects([robot], "highpass", 110, "echo", 0.9, 0.9, 9, 0.18, "chorus", 0.8, 0.9, 25, 0.3, 0.25, 1.5, "-s",
                      "lowpass", 8500, "reverb", 18, 50, 30, 100, 0)[0]
    return trim_silence(wet)


def trim_silence(x, floor=10 ** (-60 / 20)):
    last = len(x)
    while last > 0 and abs(x[last - 1]) < floor:
        last -= 1
    x = x[:last + secs(0.01)]
    fade = min(len(x), secs(0.01))
    for i in range(fade):
        x[len(x) - fade + i] *= 1 - i / fade
    return x


PRAISE = {
    "alrightSound": "Alright!",
    "awesomeSound": "Awesome!",
    "yesSound": "Yes!",
    "fantastic": "Fantastic!",
    "good_work": "Good work!",
    "money": "Money!",
    "spectacular": "Spectacular!",
    "way_to_go": "Way to go!",
}
# Dismay is slower, lower and droops at the end.
DISMAY = {
    "oohSound": ("Ooh", 105, 50, "0.05,-250,0.35"),
    "oooSound": ("Ooo", 110, 54, "0.08,-200,0.35"),
    "ouwSound": ("Ouw", 120, 52, "0.05,-300,0.3"),
    "sorrySound": ("Sorry", 125, 52, "0.2,-150,0.25"),
}


# --- the catalogue --------------------------------------------------------------------------------

def catalogue():
    """(asset name, kind, loudness target, maker) for all thirty-two sounds."""
    items = [
        ("startSound", "music", TARGET_MUSIC, intro_music),
        ("playSound", "music", TARGET_MUSIC, ingame_music),
        ("endingSound", "music", TARGET_MUSIC, end_music),
        ("danger", "effect", TARGET_QUIET_EFFECT, lambda: [fx_danger()]),
        ("score_counter", "effect", TARGET_QUIET_EFFECT, lambda: [fx_score_counter()]),
        ("flyIn", "effect", TARGET_QUIET_EFFECT, lambda: [fx_fly_in()]),
        ("flyOut", "effect", TARGET_QUIET_EFFECT, lambda: [fx_fly_out()]),
        ("tap", "effect", TARGET_QUIET_EFFECT, lambda: [fx_tap()]),
        ("shiftWeight", "effect", TARGET_QUIET_EFFECT, lambda: [fx_shift_weight()]),
        ("answer_over", "effect", TARGET_EFFECT, lambda: [fx_answer_over()]),
        ("lifeline_over", "effect", TARGET_EFFECT, lambda: [fx_lifeline_over()]),
        ("loadingSound", "effect", TARGET_QUIET_EFFECT, lambda: [fx_loading()]),
        ("chirp", "effect", TARGET_EFFECT, lambda: [fx_chirp()]),
        ("menu_up", "effect", TARGET_EFFECT, lambda: [fx_menu(True)]),
        ("menu_down", "effect", TARGET_EFFECT, lambda: [fx_menu(False)]),
        ("bibleLifeLine", "effect", TARGET_EFFECT, lambda: [fx_bible()]),
        ("lifeline_lightning", "effect", TARGET_EFFECT, lambda: [fx_lightning()]),
        ("lifeline_freeze", "effect", TARGET_EFFECT, lambda: [fx_freeze()]),
        ("lifeline_call", "effect", TARGET_EFFECT, lambda: [fx_call()]),
        ("success", "effect", TARGET_EFFECT, lambda: [fx_success()]),
    ]
    for name, text in PRAISE.items():
        items.append((name, "speech", TARGET_SPEECH, lambda text=text: [speak(text)]))
    for name, (text, speed, pitch, bend) in DISMAY.items():
        items.append((name, "speech", TARGET_SPEECH,
                      lambda text=text, speed=speed, pitch=pitch, bend=bend: [speak(text, speed, pitch, bend)]))
    return items


def measure(ogg):
    ch = decode(ogg)
    p = peak(ch)
    return {
        "seconds": len(ch[0]) / RATE,
        "channels": len(ch),
        "lufs": loudness(ch),
        "peak_db": 20 * math.log10(p) if p > 0 else -math.inf,
        "kb": os.path.getsize(ogg) / 1024,
    }


def table(rows):
    lines = ["| Asset | Kind | Channels | Length (s) | Target (LUFS) | Measured (LUFS) | Peak (dBFS) | Size (KiB) |",
             "|---|---|---|---|---|---|---|---|"]
    for name, kind, target, m in rows:
        lines.append(f"| `{name}` | {kind} | {m['channels']} | {m['seconds']:.2f} | {target:.0f} | {m['lufs']:.1f} | "
                     f"{m['peak_db']:.1f} | {m['kb']:.0f} |")
    total = sum(m["kb"] for *_, m in rows)
    lines.append(f"\nAll {len(rows)} files: {total:.0f} KiB.")
    return "\n".join(lines)


def compare(made_dir, kept_dir):
    """Compares freshly made files with the kept ones: bit for bit, or else by their decoded
    sound. Returns True when every file is the same or within the tolerance."""
    ok = True
    for name, *_ in catalogue():
        made, kept = (os.path.join(d, name + ".ogg") for d in (made_dir, kept_dir))
        if not os.path.exists(kept):
            print(f"{name:20s} MISSING from {kept_dir}")
            ok = False
            continue
        with open(made, "rb") as a, open(kept, "rb") as b:
            if a.read() == b.read():
                print(f"{name:20s} identical")
                continue
        x, y = decode(made), decode(kept)
        if len(x) != len(y) or len(x[0]) != len(y[0]):
            print(f"{name:20s} DIFFERENT length or channels")
            ok = False
            continue
        signal = sum(v * v for ch in y for v in ch)
        noise = sum((p - q) ** 2 for a, b in zip(x, y) for p, q in zip(a, b))
        ratio = 10 * math.log10(noise / signal) if noise > 0 else -math.inf
        louder = loudness(x) - loudness(y)
        within = ratio <= TOLERANCE_DB and abs(louder) <= TOLERANCE_LU
        ok = ok and within
        print(f"{name:20s} {'within tolerance' if within else 'OUT OF TOLERANCE'}: difference {ratio:.1f} dB "
              f"below the sound, loudness {louder:+.2f} LU")
    return ok


# What a regeneration with other versions of the tools may differ by and still count as the same
# sound: the difference at least 40 dB below the sound, the loudness within 0.2 LU.
TOLERANCE_DB = -40.0
TOLERANCE_LU = 0.2


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "sounds"), help="folder for the .ogg files")
    ap.add_argument("--readme", default=None, help="write the loudness table into this README (between its markers)")
    ap.add_argument("--only", nargs="*", help="make only these assets")
    ap.add_argument("--compare", metavar="KEPT", help="after making them, compare the files with those in KEPT")
    args = ap.parse_args()
    for tool in ("sox", "soxi", "espeak-ng", "oggenc"):
        if not shutil.which(tool):
            sys.exit(f"generate.py: {tool} is missing; tools/sounds/generate.sh installs it")
    os.makedirs(args.out, exist_ok=True)
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, kind, target, make in catalogue():
            if args.only and name not in args.only:
                continue
            channels = normalise(make(), target)
            ogg = write_ogg(name, channels, args.out, tmp)
            m = measure(ogg)
            for _ in range(3):  # the encoder may overshoot a sharp peak: turn it down until it fits
                if m["peak_db"] <= -2.5:
                    break
                channels = [scaled(ch, 10 ** ((-3.0 - m["peak_db"]) / 20)) for ch in channels]
                ogg = write_ogg(name, channels, args.out, tmp)
                m = measure(ogg)
            rows.append((name, kind, target, m))
            print(f"{name:20s} {kind:7s} {m['seconds']:6.2f} s  {m['lufs']:6.1f} LUFS  peak {m['peak_db']:5.1f} dBFS",
                  flush=True)
    text = table(rows)
    if args.readme:
        with open(args.readme) as f:
            readme = f.read()
        begin, end = "<!-- loudness table: generate.py writes it -->", "<!-- end of loudness table -->"
        if begin in readme and end in readme:
            head, rest = readme.split(begin, 1)
            _, tail = rest.split(end, 1)
            with open(args.readme, "w") as f:
                f.write(head + begin + "\n" + text + "\n" + end + tail)
    elif not args.compare:
        print(text)
    if args.compare and not compare(args.out, args.compare):
        sys.exit(1)


if __name__ == "__main__":
    main()
