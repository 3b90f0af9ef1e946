// The game window: opening the display, the fixed-size window with its whole-number
// scale, and presenting the composed client area.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "screen/palette.h"

namespace mg {

struct Form1;

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int scale = 1;  // window pixels per client pixel
    bool shown = false;
    std::vector<Color> frame;  // the composed client area
};

// Starts SDL's video on a real display. Without one it says so on stderr and returns
// false: the game never runs on an off-screen driver unless SDL_VIDEODRIVER names it.
bool open_display();

// Creates the window, hidden, centred, not resizable, with its client area scaled by the
// desktop's whole scale factor. On failure returns false with the reason in `error`.
bool create_window(Video& v, std::string& error);

// Shows the window (first showing) and draws it.
void show_window(Video& v, const Form1& form);

// Composes the client area and puts it on the screen now.
void present(Video& v, const Form1& form);

void close_video(Video& v);

}  // namespace mg
