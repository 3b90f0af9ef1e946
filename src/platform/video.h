// The game window: opening the display, the fixed-size window with its whole-number
// scale, and presenting the composed client area.
#pragma once

#include <SDL.h>

#include <string>

#include "screen/compose.h"

namespace mg {

struct Form1;

struct Video {
    SDL_Window* window = nullptr;
    int scale = 1;  // window pixels per client pixel
    bool shown = false;
    Frame frame;                            // the composed client area
    SDL_Surface* frame_surface = nullptr;   // frame.px seen as an SDL surface, when it is used
    SDL_Surface* window_surface = nullptr;  // the window's pixels as last drawn into
    bool direct = false;                    // the frame is composed straight into them
};

// Starts SDL's video on a real display. Without one it says so on stderr and returns
// false: the game never runs on an off-screen driver unless SDL_VIDEODRIVER names it.
bool open_display();

// Creates the window, hidden, centred, not resizable, with its client area scaled by the
// desktop's whole scale factor. On failure returns false with the reason in `error`.
bool create_window(Video& v, std::string& error);

// Shows the window (first showing) and draws it.
void show_window(Video& v, Form1& form);

// Puts what the surface and the labels hold on the screen now. Only the part that
// changed since the last time is composed and sent to the display; when nothing
// changed, nothing is done.
void present(Video& v, Form1& form);

// The same, and the whole window is sent again (when the display has lost it).
void repaint(Video& v, Form1& form);

void close_video(Video& v);

}  // namespace mg
