#include "platform/sdl/video.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(MG_HAVE_XLIB)
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "driver/compose.h"
#include "shell/form1.h"

namespace mg {

namespace {

constexpr char kCaption[] = "モグリコ";

// Room left for the window frame and title bar when checking that a scaled window fits.
constexpr int kFrameAllowanceW = 16;
constexpr int kFrameAllowanceH = 64;

// A positive scale factor from the environment, or 0.
double env_scale(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return 0;
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    return (end != v && d > 0 && d <= 16) ? d : 0;
}

// Xft.dpi from the X server's resource database over 96, or 0 when it is not set.
double xft_scale() {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MG_HAVE_XLIB)
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    double dpi = 0;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase db = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value;
            if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
                dpi = std::atof(value.addr);
            XrmDestroyDatabase(db);
        }
    }
    XCloseDisplay(display);
    return dpi > 0 ? dpi / 96.0 : 0;
#else
    return 0;
#endif
}

// The desktop's scale factor. Windows gives each monitor's DPI, where 96 is a factor of
// 1, to a program that declares itself aware of it (the game's manifest does; Windows
// would otherwise stretch the window itself, blurring it); the window opens on the first
// display. X11 has no single setting for it, so the largest of the usual ones counts:
// GDK_SCALE, QT_SCALE_FACTOR and the Xft.dpi resource (192 dpi is a factor of 2). Other
// video drivers scale windows themselves and count as 1 (on Wayland, see create_window).
double desktop_scale() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::strcmp(driver, "windows") == 0) {
        float dpi = 0;
        return SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0 && dpi > 0 ? dpi / 96.0 : 1.0;
    }
    if (std::strcmp(driver, "x11") != 0) return 1;
    return std::max({1.0, env_scale("GDK_SCALE"), env_scale("QT_SCALE_FACTOR"), xft_scale()});
}

// The whole factor nearest the desktop's scale (1.5 gives 2), made smaller until the
// window with its frame fits on the display's usable area.
int whole_scale(double desktop, const SDL_Rect& usable) {
    int k = std::max(1, int(std::floor(desktop + 0.5)));
    while (k > 1 && (kClientW * k + kFrameAllowanceW > usable.w || kClientH * k + kFrameAllowanceH > usable.h))
        --k;
    return k;
}

// Whether some output of the display has more pixels than its desktop size: SDL lists
// the output's own mode beside the scaled desktop mode then.
bool scaled_output() {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(i, &desktop) != 0) continue;
        for (int m = 0; m < SDL_GetNumDisplayModes(i); ++m) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(i, m, &mode) == 0 && mode.w > desktop.w) return true;
        }
    }
    return false;
}

// On a Wayland session SDL takes XWayland. There a compositor that scales the desktop
// scales the game's window up itself and blurs it, where on Wayland the game's pixels are
// drawn at the output's scale, sharp (create_window); but on Wayland SDL draws the window
// through OpenGL, which costs far more memory and, without a GPU, CPU than X11's shared
// memory. So the game takes Wayland when WAYLAND_DISPLAY names a compositor that scales
// an output, or when there is no X display to fall back on, and X11 otherwise. Returns
// whether SDL's video runs on Wayland.
bool on_scaled_wayland() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland == nullptr || *wayland == '\0') return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    const bool up = SDL_Init(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!up) return false;
    const char* x = std::getenv("DISPLAY");
    if (scaled_output() || x == nullptr || *x == '\0') return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

}  // namespace

bool open_display(std::string& error) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool explicit_driver = asked != nullptr && *asked != '\0';
    if (!explicit_driver && on_scaled_wayland()) return true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open the window on (") + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!explicit_driver && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = std::string("no display to open the window on") +
                (std::getenv("DISPLAY") == nullptr ? " (DISPLAY is not set)" : "");
        SDL_Quit();
        return false;
    }
    return true;
}

bool create_window(Video& v, std::string& error) {
    SDL_Rect usable{0, 0, kClientW, kClientH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const int k = whole_scale(desktop_scale(), usable);
    // The picture is drawn in memory and copied into the window's own pixels. On X11 those
    // are the X server's shared-memory image; left to itself SDL would put an OpenGL
    // texture behind them, which on a display without a GPU costs a software rasterizer
    // with its threads and a hundred megabytes, for one small picture a tick. The
    // environment (SDL_FRAMEBUFFER_ACCELERATION) still has the last word.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A Wayland compositor scales a window up by the output's factor itself, smoothing it;
    // allowed high DPI, SDL draws the window in the output's own pixels instead, each of
    // the window's pixels a whole square of them (nearest neighbour).
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    v.window = SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientW * k, kClientH * k,
                                flags);
    if (v.window == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    if (SDL_GetWindowSurface(v.window) == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

void report_first_frame() {
    if (std::getenv("MG_REPORT_FIRST_FRAME") == nullptr) return;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("first-frame %lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
}

void show_window(Video& v, Form1& form) {
    SDL_ShowWindow(v.window);
    SDL_RaiseWindow(v.window);
    v.shown = true;
    repaint(v, form);
    report_first_frame();
}

namespace {

// Takes new destination pixels and lays the client area out on them: straight into
// them when they are laid out like the client area, else through the frame's own pixels
// on black. Returns false when there is nothing to draw into.
bool take_target(Canvas& c, SDL_Surface* dest) {
    c.target = nullptr;
    c.scale = std::max(1, std::min(dest->w / kClientW, dest->h / kClientH));
    c.x = std::max(0, (dest->w - kClientW * c.scale) / 2);
    c.y = std::max(0, (dest->h - kClientH * c.scale) / 2);
    c.direct = c.scale == 1 && dest->w == kClientW && dest->h == kClientH &&
               dest->format->format == SDL_PIXELFORMAT_RGB888 && dest->pitch == int(kClientW * sizeof(Color)) &&
               !SDL_MUSTLOCK(dest);
    if (c.direct) {
        c.frame.compose_into(static_cast<Color*>(dest->pixels));
        c.target = dest;
        return true;
    }
    c.frame.compose_into(nullptr);
    if (c.frame_surface == nullptr) {
        c.frame.px.resize(size_t(kClientW) * kClientH);  // never reallocated: the surface keeps its address
        c.frame_surface = SDL_CreateRGBSurfaceWithFormatFrom(c.frame.px.data(), kClientW, kClientH, 32,
                                                             int(kClientW * sizeof(Color)), SDL_PIXELFORMAT_RGB888);
    }
    if (c.frame_surface == nullptr) return false;
    if (dest->w != kClientW * c.scale || dest->h != kClientH * c.scale)
        SDL_FillRect(dest, nullptr, SDL_MapRGB(dest->format, 0, 0, 0));
    c.target = dest;
    return true;
}

// Brings the window's pixels up to date and sends what changed to the display; with
// `whole`, sends the whole window.
void update_window(Video& v, Form1& form, bool whole) {
    if (!v.shown) return;  // show_window draws it all
    SDL_Surface* ws = SDL_GetWindowSurface(v.window);
    if (ws == nullptr) return;
    if (ws != v.canvas.target) whole = true;  // new pixels (the first time, or after a change of size)
    std::array<SDL_Rect, Region::kMax> changed{};
    const int n = update_canvas(v.canvas, form, ws, changed);
    if (whole)
        SDL_UpdateWindowSurface(v.window);
    else if (n > 0)
        SDL_UpdateWindowSurfaceRects(v.window, changed.data(), n);
}

}  // namespace

int update_canvas(Canvas& c, Form1& form, SDL_Surface* dest, std::array<SDL_Rect, Region::kMax>& changed) {
    if (dest != c.target && !take_target(c, dest)) return 0;
    const Region parts = c.frame.update(form);
    const int k = c.scale;
    int n = 0;
    for (const Rect& r : parts) {
        SDL_Rect dst{c.x + r.x0 * k, c.y + r.y0 * k, r.w() * k, r.h() * k};
        if (!c.direct) {
            SDL_Rect src{r.x0, r.y0, r.w(), r.h()};
            SDL_Rect to = dst;  // the blits clip it
            if (k == 1)
                SDL_BlitSurface(c.frame_surface, &src, dest, &to);
            else
                SDL_BlitScaled(c.frame_surface, &src, dest, &to);  // nearest neighbour: crisp pixels
        }
        changed[size_t(n++)] = dst;
    }
    return n;
}

void free_canvas(Canvas& c) {
    if (c.frame_surface != nullptr) SDL_FreeSurface(c.frame_surface);
    c.frame_surface = nullptr;
    c.target = nullptr;
    c.frame.compose_into(nullptr);
}

void present(Video& v, Form1& form) { update_window(v, form, false); }

void repaint(Video& v, Form1& form) { update_window(v, form, true); }

void toggle_fullscreen(Video& v, Form1& form) {
    // SDL keeps the window's size and place while it is full screen and gives them back.
    const Uint32 mode = v.fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(v.window, mode) != 0) {
        std::fprintf(stderr, "moguriko: cannot switch full screen %s: %s\n", v.fullscreen ? "off" : "on", SDL_GetError());
        return;
    }
    v.fullscreen = !v.fullscreen;
    repaint(v, form);  // on new pixels once SDL has them; SIZE_CHANGED repaints again
}

void close_video(Video& v) {
    free_canvas(v.canvas);
    if (v.window != nullptr) SDL_DestroyWindow(v.window);
    v.window = nullptr;
    v.shown = false;
}

}  // namespace mg
