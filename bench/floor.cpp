// floor: the least a window of the game's size can cost. It opens an SDL window with the
// game's client size, fills it once with the window face and then only waits for events,
// drawing nothing more. scripts/perf.sh runs it beside the game to compare start-up time,
// CPU time and peak memory with what the bare window system costs on the same machine.
//
// It draws the way the game does, through SDL's window surface, and on X11 it asks for
// the X server's own shared-memory framebuffer as the game does (no OpenGL behind it).
// With MG_REPORT_FIRST_FRAME set it prints "first-frame <ns>" on stdout, the
// CLOCK_MONOTONIC time at which its first frame was handed to the X server.
//
//   floor              waits for events and nothing else;
//   floor --tick MS    also wakes up every MS milliseconds and does nothing then: what
//                      the wake-ups of an interval timer cost by themselves (the game's
//                      shop day runs on a 100 ms timer).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shell/form1.h"

int main(int argc, char** argv) {
    int tick = 0;
    if (argc == 3 && std::strcmp(argv[1], "--tick") == 0) tick = std::atoi(argv[2]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mg::kClientW,
                                          mg::kClientH, 0);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr,
                 SDL_MapRGB(surface->format, Uint8(mg::red_of(mg::kWindowFace)), Uint8(mg::green_of(mg::kWindowFace)),
                            Uint8(mg::blue_of(mg::kWindowFace))));
    SDL_UpdateWindowSurface(window);
    if (std::getenv("MG_REPORT_FIRST_FRAME") != nullptr) {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::printf("first-frame %lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
        std::fflush(stdout);
    }

    SDL_Event ev;
    Uint64 due = SDL_GetTicks64() + Uint64(tick);
    for (;;) {
        int timeout = -1;
        if (tick > 0) {
            const Uint64 now = SDL_GetTicks64();
            if (now >= due) due += Uint64(tick) * ((now - due) / Uint64(tick) + 1);
            timeout = int(due - now);
        }
        if (!SDL_WaitEventTimeout(&ev, timeout)) continue;
        if (ev.type == SDL_QUIT) break;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
