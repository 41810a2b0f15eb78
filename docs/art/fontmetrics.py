"""Tiny TrueType reader: advance widths and line metrics, for laying out preview texts."""
import struct


class Font:
    def __init__(self, path):
        d = open(path, 'rb').read()
        n = struct.unpack('>H', d[4:6])[0]
        t = {}
        for i in range(n):
            tag, _, off, ln = struct.unpack('>4sIII', d[12 + 16 * i:28 + 16 * i])
            t[tag.decode()] = (off, ln)
        self.upm = struct.unpack('>H', d[t['head'][0] + 18:t['head'][0] + 20])[0]
        h = t['hhea'][0]
        self.asc, self.desc, self.gap = struct.unpack('>hhh', d[h + 4:h + 10])
        nhm = struct.unpack('>H', d[h + 34:h + 36])[0]
        m = t['hmtx'][0]
        adv = [struct.unpack('>H', d[m + 4 * i:m + 4 * i + 2])[0] for i in range(nhm)]
        self.cmap = {}
        c = t['cmap'][0]
        for i in range(struct.unpack('>H', d[c + 2:c + 4])[0]):
            pid, eid, off = struct.unpack('>HHI', d[c + 4 + 8 * i:c + 12 + 8 * i])
            s = c + off
            if struct.unpack('>H', d[s:s + 2])[0] == 4 and pid in (0, 3):
                segx2 = struct.unpack('>H', d[s + 6:s + 8])[0]
                seg = segx2 // 2
                ends = struct.unpack(f'>{seg}H', d[s + 14:s + 14 + segx2])
                p = s + 16 + segx2
                starts = struct.unpack(f'>{seg}H', d[p:p + segx2])
                deltas = struct.unpack(f'>{seg}h', d[p + segx2:p + 2 * segx2])
                ro_off = p + 2 * segx2
                ros = struct.unpack(f'>{seg}H', d[ro_off:ro_off + segx2])
                for k in range(seg):
                    for ch in range(starts[k], min(ends[k], 0xFFFE) + 1):
                        if ros[k] == 0:
                            g = (ch + deltas[k]) & 0xFFFF
                        else:
                            a = ro_off + 2 * k + ros[k] + 2 * (ch - starts[k])
                            g = struct.unpack('>H', d[a:a + 2])[0]
                            if g:
                                g = (g + deltas[k]) & 0xFFFF
                        self.cmap[ch] = g
                break
        self.adv = adv

    def width(self, s, size):
        tot = 0
        for ch in s:
            g = self.cmap.get(ord(ch), 0)
            tot += self.adv[min(g, len(self.adv) - 1)]
        return tot * size / self.upm

    def line_height(self, size):
        return (self.asc - self.desc + self.gap) * size / self.upm

    def wrap(self, text, size, width):
        lines, cur = [], ''
        for w in text.split(' '):
            t = (cur + ' ' + w) if cur else w
            if self.width(t, size) <= width or not cur:
                cur = t
            else:
                lines.append(cur)
                cur = w
        if cur:
            lines.append(cur)
        return lines

    def fit(self, text, size, min_size, width, height, wrap=True):
        """the size shrink-to-fit picks, the lines, and whether it fits at all"""
        s = size
        while True:
            lines = self.wrap(text, s, width) if wrap else [text]
            ok = len(lines) * self.line_height(s) <= height and all(self.width(l, s) <= width for l in lines)
            if ok or s <= min_size:
                return s, lines, ok
            s = max(min_size, s - 1)
