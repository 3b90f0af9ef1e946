// A small harness for driving the real game in a virtual X server: it starts Xvfb on a
// free display, starts the game on it, finds windows by their exact UTF-8 names, sends
// real key events through XTest, takes screenshots of windows and reads their pixels.
// There is no window manager, so focus is given with XSetInputFocus and windows are
// closed with the WM_DELETE_WINDOW message a window manager would send.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
using Rgb = uint32_t;  // 0x00RRGGBB

constexpr Rgb rgb(int r, int g, int b) { return Rgb((r << 16) | (g << 8) | b); }
std::string rgb_text(Rgb c);

// A picture of a window, 0x00RRGGBB per pixel.
struct Shot {
    int w = 0;
    int h = 0;
    std::vector<Rgb> px;

    bool empty() const { return px.empty(); }
    Rgb at(int x, int y) const;  // 0xFF000000 outside the picture
    // Pixels of exactly colour c in the inclusive box.
    int count(int x0, int y0, int x1, int y1, Rgb c) const;
    // True when every pixel of the inclusive box is c.
    bool all(int x0, int y0, int x1, int y1, Rgb c) const;
    bool save_png(const std::string& path) const;
};

// Where two pictures differ: "" when they are the same, pixel for pixel; otherwise how many
// pixels differ and the first of them.
std::string difference(const Shot& a, const Shot& b);

// Whether an X server can be started here at all (Xvfb on PATH).
bool xvfb_available();

// A child process with its output captured in a file.
struct Process {
    pid_t pid = -1;
    std::string log_path;
    std::optional<int> status;  // exit status once it has ended (128 + signal when killed)

    // Non-blocking: has it ended? Collects the status.
    bool ended();
    // Waits up to `timeout` for the end; returns whether it ended.
    bool wait(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL; collects it.
    void stop();
    std::string log() const;
};

// Starts a program with extra environment (a value of nullopt removes the variable).
Process spawn(const std::vector<std::string>& argv,
              const std::map<std::string, std::optional<std::string>>& env, const std::string& log_path);

// A private directory removed at the end.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// Xvfb on a display it picks itself (-displayfd), with a connection to it.
class XServer {
public:
    // `screen` like "1024x768x24".
    explicit XServer(const std::string& screen = "1024x768x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return dpy_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& display_name() const { return name_; }
    Display* dpy() const { return dpy_; }

    // Sets an X resource (as xrdb would), e.g. "Xft.dpi" to "192".
    void set_resource(const std::string& name, const std::string& value);

    // The environment a game started on this server gets; the days it keeps go to
    // `runtime_dir`/data.
    std::map<std::string, std::optional<std::string>> game_env(const std::string& runtime_dir) const;

    // Every viewable window (at any depth) whose name is exactly `name`.
    std::vector<Window> find_all(const std::string& name);
    // Waits up to `timeout` for one; 0 when there is none.
    Window wait_window(const std::string& name, std::chrono::milliseconds timeout);
    // Every viewable named top-level window: id and name.
    std::vector<std::pair<Window, std::string>> named_windows();
    std::string window_name(Window w);
    bool viewable(Window w);
    // Client size of a window.
    bool size(Window w, int& width, int& height);
    // Where the window's client area lies on the screen, and the screen's size.
    bool position(Window w, int& x, int& y);
    void screen_size(int& width, int& height);
    // Moves a window, as a user dragging it would.
    void move(Window w, int x, int y);

    // Gives `w` the focus, unless it has it already.
    void focus(Window w);
    // Gives `w` the focus and presses and releases a key (an X keysym) through XTest;
    // with `modifier` (such as XK_Alt_L), while that key is held down.
    void key(Window w, unsigned long keysym, unsigned long modifier = 0);
    // Gives `w` the focus and holds a key down until `done(presses)` holds or `timeout`
    // passes, then lets it go; `presses` counts the key-downs the window has had meanwhile,
    // the X server's auto-repeats included. Returns whether `done` held.
    bool hold(Window w, unsigned long keysym, std::chrono::milliseconds timeout,
              const std::function<bool(int presses)>& done);
    // Moves the pointer to (x, y) of window `w`, through XTest; with `button`, clicks there.
    void pointer_to(Window w, int x, int y, unsigned int button = 0);
    // What a window manager sends when the close box is clicked.
    void close_window(Window w);
    // Screenshot of the window's own area; empty when it cannot be read.
    Shot shot(Window w);

    // Draws `text` as SDL's X11 message box does (its core-font set in the UTF-8 locale)
    // and reports whether the box's picture shows exactly those glyphs in its text colour.
    bool box_shows(const Shot& box, const std::string& text, std::string& why);

private:
    pid_t pid_ = -1;
    Display* dpy_ = nullptr;
    std::string name_;
    std::string error_;
};

// Polls `pred` until it holds or `timeout` passes; returns whether it held.
bool eventually(std::chrono::milliseconds timeout, const std::function<bool()>& pred,
                std::chrono::milliseconds every = std::chrono::milliseconds(25));

}  // namespace e2e
