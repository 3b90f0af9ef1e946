// The game window: opening the display, the fixed-size window with its whole-number
// scale, and presenting the composed client area.
#pragma once

#include <SDL.h>

#include <array>
#include <string>

#include "driver/compose.h"

namespace mg {

struct Form1;

// The pixels a window shows and how they are kept up to date. The client area is shown
// at the largest whole scale that fits the destination (nearest neighbour), centred on
// black: in a window of the client size times k that is all of it at k, on a whole
// screen it leaves a black surround. When the destination is laid out like the client
// area (one pixel per pixel, 32-bit 0x00RRGGBB, rows without padding) the frame is
// composed straight into it; otherwise it is composed apart and copied.
struct Canvas {
    int scale = 1;                          // destination pixels per client pixel
    int x = 0, y = 0;                       // where the client area starts in the destination
    Frame frame;                            // the composed client area
    SDL_Surface* frame_surface = nullptr;   // frame.px seen as an SDL surface, when it is used
    SDL_Surface* target = nullptr;          // the destination as last drawn into
    bool direct = false;                    // the frame is composed straight into it
};

// Brings `dest` up to date with what the surface and the labels hold, composing only
// what changed since the last update into the same destination; a new destination is
// laid out and drawn whole, its surround black. Fills `changed` with the destination
// rectangles that changed and returns how many there are.
int update_canvas(Canvas& c, Form1& form, SDL_Surface* dest, std::array<SDL_Rect, Region::kMax>& changed);

void free_canvas(Canvas& c);

struct Video {
    SDL_Window* window = nullptr;
    bool shown = false;
    bool fullscreen = false;
    Canvas canvas;
};

// Starts SDL's video on a real display. Without one it returns false and says why in
// `error`: the game never runs on an off-screen driver unless SDL_VIDEODRIVER names it.
bool open_display(std::string& error);

// Creates the window, hidden, centred, not resizable, with its client area scaled by the
// desktop's whole scale factor. On failure returns false with the reason in `error`.
bool create_window(Video& v, std::string& error);

// For scripts/perf.sh: with MG_REPORT_FIRST_FRAME set, prints "first-frame <ns>", the
// CLOCK_MONOTONIC time, on stdout. Called once the first frame has gone to the display.
void report_first_frame();

// Shows the window for the first time and draws it.
void show_window(Video& v, Form1& form);

// Puts what the surface and the labels hold on the screen now. Only the part that
// changed since the last time is composed and sent to the display; when nothing
// changed, nothing is done.
void present(Video& v, Form1& form);

// The same, and the whole window is sent again (when the display has lost it).
void repaint(Video& v, Form1& form);

// Between the window and the whole screen: full screen shows the client area at the
// largest whole scale that fits, centred on black; back in the window it has its size
// and place again.
void toggle_fullscreen(Video& v, Form1& form);

void close_video(Video& v);

}  // namespace mg
