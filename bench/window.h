// Presenting in the benchmarks through the game window's own code (src/platform/sdl/video.h),
// short of handing the pixels to the X server.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdlib>

#include "driver/compose.h"
#include "platform/sdl/video.h"
#include "shell/form1.h"

namespace bench {

// The window's pixels, kept up to date by the game's own presenting code at every refresh
// and at the end of every handler: compose the part that changed, straight into the
// window's pixels at a scale of 1, else apart and then copied, scaled by whole pixels.
// What is left out is handing that part to the X server.
struct Window {
    mg::Canvas canvas;
    SDL_Surface* pixels = nullptr;  // stands in for the window surface
    size_t presents = 0;            // updates that found something to show

    explicit Window(int k) {
        pixels = SDL_CreateRGBSurfaceWithFormat(0, mg::kClientW * k, mg::kClientH * k, 32, SDL_PIXELFORMAT_RGB888);
        if (pixels == nullptr) std::abort();
    }
    ~Window() {
        mg::free_canvas(canvas);
        SDL_FreeSurface(pixels);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void present(mg::Form1& form) {
        std::array<SDL_Rect, mg::Region::kMax> changed{};
        if (mg::update_canvas(canvas, form, pixels, changed) > 0) ++presents;
    }

    // Presents at every refresh the game asks for, as the platform does.
    void attach(mg::Form1& form) {
        form.host.refresh = [this, &form] { present(form); };
    }
};

}  // namespace bench
