// A picture drawn over a frame through a turn (and any stretch), on the processor.
//
// pixman draws such a copy through its general path: every pixel of the copy's bounding box is
// fetched through the transform and then combined, also where the turned picture does not reach
// (half the box at 45 degrees) and where it is transparent; 6-9 ns a pixel. This draws only the
// pixels the picture reaches, skips those where all four pixels it blends are clear, and blends
// in one pass: the effects' turned art (Zibbo's parts, the freeze's burst) costs a third of it.
#pragma once

#include <cstdint>

namespace platform {

struct PixelsView {
  std::uint32_t* px = nullptr;  // premultiplied ARGB (the frame may ignore its alpha)
  int w = 0, h = 0;
  int stride = 0;  // pixels from a row to the next
};

// From the frame's pixels back to the picture's: the picture's point for the frame's (x, y) is
// (a x + c y + tx, b x + d y + ty), both measured from the top-left corner of pixel 0.
struct BackMap {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// Draws `from` over `to` in the frame's pixels x0..x1-1, y0..y1-1 (inside `to`), sampled
// bilinearly at each pixel's centre (outside the picture is clear, so its edges come out
// smoothed), with an overall alpha.
void drawTurned(const PixelsView& from, const PixelsView& to, int x0, int y0, int x1, int y1, const BackMap& back,
                std::uint8_t alpha);

}  // namespace platform
