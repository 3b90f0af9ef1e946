#include "platform/web/canvas.h"

#include <emscripten/emscripten.h>

#include "shell/form1.h"

namespace mg {

namespace {

// Puts the `w` x `h` pixels at `rgba` (bytes R, G, B, A, row after row) on the canvas at
// (x, y) and tells the page. An ImageData of the rectangle alone: putting a part of an
// ImageData of the whole picture over the program's memory takes Chromium about three
// times as long.
EM_JS(void, put_rect, (const uint32_t* rgba, int w, int h, int x, int y), {
    if (!Module.canvasContext) Module.canvasContext = Module.canvas.getContext('2d', {alpha: false});
    Module.canvasContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h), x, y);
    if (Module.onDrawn) Module.onDrawn(x, y, w, h);
});

}  // namespace

void present(Canvas& c, Form1& form) {
    const Region changed = c.frame.update(form);
    if (changed.empty()) return;
    c.rgba.resize(size_t(kClientW) * kClientH);
    const Color* px = c.frame.pixels();
    for (const Rect& r : changed) {
        uint32_t* out = c.rgba.data();
        for (int y = r.y0; y < r.y1; ++y) {
            const Color* row = px + size_t(y) * kClientW;
            for (int x = r.x0; x < r.x1; ++x) {
                const Color p = row[x];
                // Little-endian memory: 0xAABBGGRR is the bytes R, G, B, A.
                *out++ = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
            }
        }
        put_rect(c.rgba.data(), r.w(), r.h(), r.x0, r.y0);
    }
}

}  // namespace mg
