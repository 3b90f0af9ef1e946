// floor: the least a window of the game's size can cost. It opens an SDL window with the
// game's client size, fills it once with the window face and then only waits for events,
// drawing nothing more. scripts/perf.sh runs it beside the game to compare start-up time,
// CPU time and peak memory with what the bare window system costs on the same machine.
//
// It opens and draws its window with the game's own code (src/platform/sdl/video.cpp):
// the same window set-up, SDL's window surface, and on X11 the X server's own
// shared-memory framebuffer (no OpenGL behind it). With MG_REPORT_FIRST_FRAME set it
// prints "first-frame <ns>" on stdout, the CLOCK_MONOTONIC time at which its first frame
// was handed to the X server.
//
//   floor              waits for events and nothing else;
//   floor --tick MS    also wakes up every MS milliseconds and does nothing then: what
//                      the wake-ups of an interval timer cost by themselves (the game's
//                      shop day runs on a 100 ms timer).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/countdown.h"
#include "platform/sdl/video.h"
#include "screen/palette.h"

int main(int argc, char** argv) {
    int tick = 0;
    if (argc == 3 && std::strcmp(argv[1], "--tick") == 0) tick = std::atoi(argv[2]);
    mg::Video video;
    std::string error;
    if (!mg::open_display(error) || !mg::create_window(video, error)) {
        std::fprintf(stderr, "floor: %s\n", error.c_str());
        return 1;
    }
    SDL_ShowWindow(video.window);
    SDL_Surface* surface = SDL_GetWindowSurface(video.window);
    if (surface == nullptr) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, Uint8(mg::red_of(mg::kWindowFace)), Uint8(mg::green_of(mg::kWindowFace)),
                            Uint8(mg::blue_of(mg::kWindowFace))));
    SDL_UpdateWindowSurface(video.window);
    mg::report_first_frame();

    // The wake-ups keep the beat of an interval timer, as the game's driver keeps it.
    const mg::Timer timer{tick, tick > 0};
    mg::Countdown countdown;
    SDL_Event ev;
    for (;;) {
        const uint64_t now = SDL_GetTicks64();
        countdown.take(timer, now);
        const uint64_t due = countdown.sync(timer, now);
        const int timeout = due == mg::Countdown::kNever ? -1 : int(due - now);
        if (!SDL_WaitEventTimeout(&ev, timeout)) continue;
        if (ev.type == SDL_QUIT) break;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(video.window);
    }
    mg::close_video(video);
    SDL_Quit();
    return 0;
}
