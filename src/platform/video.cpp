#include "platform/video.h"

#if defined(SDL_VIDEO_DRIVER_X11) && defined(MG_HAVE_XLIB)
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screen/compose.h"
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

// The desktop's scale factor. X11 has no single setting for it, so the largest of the
// usual ones counts: GDK_SCALE, QT_SCALE_FACTOR and the Xft.dpi resource (192 dpi is a
// factor of 2). Other video drivers scale windows themselves and count as 1.
double desktop_scale() {
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return 1;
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

}  // namespace

bool open_display() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool explicit_driver = asked != nullptr && *asked != '\0';
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "moguriko: no display to open the window on (%s)\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!explicit_driver && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr,
                     "moguriko: no display to open the window on%s; start the game from a desktop "
                     "session\n",
                     std::getenv("DISPLAY") == nullptr ? " (DISPLAY is not set)" : "");
        SDL_Quit();
        return false;
    }
    return true;
}

bool create_window(Video& v, std::string& error) {
    SDL_Rect usable{0, 0, kClientW, kClientH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    v.scale = whole_scale(desktop_scale(), usable);
    v.window = SDL_CreateWindow(kCaption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientW * v.scale,
                                kClientH * v.scale, SDL_WINDOW_HIDDEN);
    if (v.window == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }

    // A software renderer is plenty for one small frame a tick and works on every display.
    v.renderer = SDL_CreateRenderer(v.window, -1, SDL_RENDERER_SOFTWARE);
    if (v.renderer == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    v.texture = SDL_CreateTexture(v.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  kClientW, kClientH);
    if (v.texture == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetTextureScaleMode(v.texture, SDL_ScaleModeNearest);  // crisp pixels when scaled
    v.frame.assign(size_t(kClientW) * kClientH, kWindowFace);
    return true;
}

void show_window(Video& v, const Form1& form) {
    SDL_ShowWindow(v.window);
    SDL_RaiseWindow(v.window);
    v.shown = true;
    present(v, form);
}

void present(Video& v, const Form1& form) {
    if (v.renderer == nullptr) return;
    compose_client(form, v.frame);
    SDL_UpdateTexture(v.texture, nullptr, v.frame.data(), int(kClientW * sizeof(Color)));
    SDL_RenderCopy(v.renderer, v.texture, nullptr, nullptr);
    SDL_RenderPresent(v.renderer);
}

void close_video(Video& v) {
    if (v.texture != nullptr) SDL_DestroyTexture(v.texture);
    if (v.renderer != nullptr) SDL_DestroyRenderer(v.renderer);
    if (v.window != nullptr) SDL_DestroyWindow(v.window);
    v.texture = nullptr;
    v.renderer = nullptr;
    v.window = nullptr;
    v.shown = false;
}

}  // namespace mg
