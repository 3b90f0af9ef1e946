#include "platform/web/canvas.h"

#include <emscripten/emscripten.h>

#include "shell/form1.h"

namespace mg {

namespace {

// Copies a rectangle of the `w` x `h` picture at `rgba` to the same place on the canvas
// and tells the page. The picture's ImageData is made once and made again only when
// the memory has grown (which replaces its buffer) or the picture has moved.
EM_JS(void, put_rect, (const uint32_t* rgba, int w, int h, int x, int y, int rw, int rh), {
    if (!Module.canvasContext) Module.canvasContext = Module.canvas.getContext('2d', {alpha: false});
    var pixels = Module.pixels;
    if (!pixels || pixels.data.buffer !== HEAPU8.buffer || Module.pixelsAt !== rgba) {
        pixels = Module.pixels = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
        Module.pixelsAt = rgba;
    }
    Module.canvasContext.putImageData(pixels, 0, 0, x, y, rw, rh);
    if (Module.onDrawn) Module.onDrawn(x, y, rw, rh);
});

}  // namespace

void present(Canvas& c, Form1& form) {
    const Region changed = c.frame.update(form);
    if (changed.empty()) return;
    c.rgba.resize(size_t(kClientW) * kClientH);
    const Color* px = c.frame.pixels();
    for (const Rect& r : changed) {
        for (int y = r.y0; y < r.y1; ++y) {
            const size_t row = size_t(y) * kClientW;
            for (int x = r.x0; x < r.x1; ++x) {
                const Color p = px[row + size_t(x)];
                // Little-endian memory: 0xAABBGGRR is the bytes R, G, B, A.
                c.rgba[row + size_t(x)] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
            }
        }
        put_rect(c.rgba.data(), kClientW, kClientH, r.x0, r.y0, r.w(), r.h());
    }
}

}  // namespace mg
