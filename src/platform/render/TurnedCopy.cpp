#include "platform/render/TurnedCopy.h"

#include <algorithm>
#include <cmath>
// SSE2 where the processor has it (every x86-64); elsewhere, and with VI_TURNED_SCALAR, plain
// C++ (the same results within a step of rounding).
#if defined(__SSE2__) && !defined(VI_TURNED_SCALAR)
#define VI_TURNED_SSE2 1
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Each channel times m / 255, rounded (two channels at a time, eight bits apart).
inline std::uint32_t scaled(std::uint32_t p, std::uint32_t m) {
  std::uint32_t rb = (p & 0x00FF00FFu) * m + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * m + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

#if defined(VI_TURNED_SSE2)
// Two pixels side by side, as the low half of a vector.
inline __m128i pairOf(std::uint32_t left, std::uint32_t right) {
  return _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(left)), _mm_cvtsi32_si128(int(right)));
}
// The four pixels around a point (a pair above, a pair below) blended by its distances from
// them, in 128ths: all four channels at once, down first, then across.
inline std::uint32_t blend(__m128i top, __m128i bottom, std::uint32_t fx, std::uint32_t fy) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i t = _mm_unpacklo_epi8(top, zero), b = _mm_unpacklo_epi8(bottom, zero);
  // Each channel of the left and right pixels, times 128: at most 32640.
  const __m128i down = _mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(short(128 - fy))),
                                     _mm_mullo_epi16(b, _mm_set1_epi16(short(fy))));
  const __m128i pairs = _mm_unpacklo_epi16(down, _mm_srli_si128(down, 8));  // left, right of each channel
  __m128i across = _mm_madd_epi16(pairs, _mm_set1_epi32(int(fx << 16 | (128 - fx))));
  across = _mm_srli_epi32(_mm_add_epi32(across, _mm_set1_epi32(1 << 13)), 14);
  across = _mm_packs_epi32(across, across);
  return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(across, across)));
}
#endif

#if !defined(VI_TURNED_SSE2)
// The four channels spread two to a 64-bit word, 32 bits apart, so that each can be weighed by
// up to 16 bits without reaching the next.
inline std::uint64_t redBlue(std::uint32_t p) { return (std::uint64_t(p & 0x00FF0000u) << 16) | (p & 0xFFu); }
inline std::uint64_t alphaGreen(std::uint32_t p) { return (std::uint64_t(p >> 24) << 32) | ((p >> 8) & 0xFFu); }

// The four pixels around a point blended by its distances from them (eighths of eight bits).
inline std::uint32_t blend(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, std::uint32_t fx,
                           std::uint32_t fy) {
  const std::uint64_t wtl = (256 - fx) * (256 - fy), wtr = fx * (256 - fy), wbl = (256 - fx) * fy, wbr = fx * fy;
  constexpr std::uint64_t half = 0x0000800000008000ull;
  const std::uint64_t rb = redBlue(tl) * wtl + redBlue(tr) * wtr + redBlue(bl) * wbl + redBlue(br) * wbr + half;
  const std::uint64_t ag = alphaGreen(tl) * wtl + alphaGreen(tr) * wtr + alphaGreen(bl) * wbl + alphaGreen(br) * wbr + half;
  return std::uint32_t(((ag >> 48) & 0xFF) << 24 | ((rb >> 48) & 0xFF) << 16 | ((ag >> 16) & 0xFF) << 8 |
                       ((rb >> 16) & 0xFF));
}
#endif

// Narrows [lo, hi) to where s0 + k t lies strictly between `low` and `high`; false if nowhere.
bool within(double s0, double k, double low, double high, double& lo, double& hi) {
  if (std::abs(k) < 1e-12) return s0 > low && s0 < high;
  const double t1 = (low - s0) / k, t2 = (high - s0) / k;
  lo = std::max(lo, std::min(t1, t2));
  hi = std::min(hi, std::max(t1, t2));
  return lo < hi;
}

}  // namespace

void drawTurned(const PixelsView& from, const PixelsView& to, int x0, int y0, int x1, int y1, const BackMap& m,
                std::uint8_t alpha) {
  if (!from.px || !to.px || from.w <= 0 || from.h <= 0 || alpha == 0) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, to.w);
  y1 = std::min(y1, to.h);
  const int w = from.w, h = from.h;
  const std::uint32_t* src = from.px;
  const auto at = [&](int x, int y) -> std::uint32_t {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0u : src[std::ptrdiff_t(y) * from.stride + x];
  };
  constexpr double kOne = 65536.0;  // the steps are counted in 16.16 fixed point
  const auto fixed = [](double v) { return static_cast<std::int64_t>(std::floor(v * kOne + 0.5)); };
  const std::int64_t du = fixed(m.a), dv = fixed(m.b);
  for (int y = y0; y < y1; ++y) {
    // Sampled on the picture's grid of pixel centres: its pixel (i, j) is at (i + 0.5, j + 0.5).
    const double yc = y + 0.5;
    const double su0 = m.a * 0.5 + m.c * yc + m.tx - 0.5, sv0 = m.b * 0.5 + m.d * yc + m.ty - 0.5;
    // Where on this row any of the four pixels blended is inside the picture (a bound, with a
    // pixel to spare at each end: each pixel is checked again below).
    double lo = x0, hi = x1;
    if (!within(su0, m.a, -1, w, lo, hi) || !within(sv0, m.b, -1, h, lo, hi)) continue;
    const int xs = std::max(x0, int(std::floor(lo)) - 1), xe = std::min(x1, int(std::ceil(hi)) + 1);
    std::int64_t u = fixed(su0 + m.a * xs), v = fixed(sv0 + m.b * xs);
    std::uint32_t* out = to.px + std::ptrdiff_t(y) * to.stride;
    for (int x = xs; x < xe; ++x, u += du, v += dv) {
      const int i = int(u >> 16), j = int(v >> 16);
      if (i < -1 || j < -1 || i >= w || j >= h) continue;
      std::uint32_t tl, tr, bl, br;
      const std::uint32_t* p = nullptr;
      if (i >= 0 && j >= 0 && i < w - 1 && j < h - 1) {
        p = src + std::ptrdiff_t(j) * from.stride + i;
        tl = p[0];
        tr = p[1];
        bl = p[from.stride];
        br = p[from.stride + 1];
      } else {
        tl = at(i, j);
        tr = at(i + 1, j);
        bl = at(i, j + 1);
        br = at(i + 1, j + 1);
      }
      if ((tl | tr | bl | br) == 0) continue;  // clear here
      std::uint32_t s = tl;
      if (tl != tr || tl != bl || tl != br) {
#if defined(VI_TURNED_SSE2)
        const std::uint32_t fx = std::uint32_t(u >> 9) & 0x7F, fy = std::uint32_t(v >> 9) & 0x7F;
        s = p ? blend(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + from.stride)), fx, fy)
              : blend(pairOf(tl, tr), pairOf(bl, br), fx, fy);
#else
        s = blend(tl, tr, bl, br, std::uint32_t(u >> 8) & 0xFF, std::uint32_t(v >> 8) & 0xFF);
#endif
      }
      if (alpha != 255) s = scaled(s, alpha);
      const std::uint32_t sa = s >> 24;
      if (sa == 255) {
        out[x] = s;
      } else if (s != 0) {
        out[x] = s + scaled(out[x], 255 - sa);
      }
    }
  }
}

}  // namespace platform
