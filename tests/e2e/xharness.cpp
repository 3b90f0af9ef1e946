/*
 * Gives end-to-end tests a private headless X server and the means to start, drive and watch
 * programs on it. XServer launches Xvfb, connects to it and records any failure in error_ instead
 * of throwing. It finds windows by name across the whole window tree, fakes keys and pointer moves
 * through XTEST, and reads window contents back as Shot pictures of packed RGB. spawn runs each
 * child in a process group of its own, with its standard output and error in one log file; Process
 * then polls the child to its end through eventually, which also paces the window waits.
 * difference compares two Shots pixel for pixel, and box_shows finds a message box's text by
 * drawing the same text with X core fonts.
 */
#include "xharness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "screen/png.h"

namespace e2e {

namespace fs = std::filesystem;

// Formats a packed colour from bits 16-23, 8-15 and 0-7; e.g. 0xC0C0C0 gives "(192,192,192)", at
// most 13 characters, well within the buffer.
std::string rgb_text(Rgb c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%u,%u,%u)", (c >> 16) & 255u, (c >> 8) & 255u, c & 255u);
    return buf;
}

// ---- Shot ------------------------------------------------------------------------------------

std::string difference(const Shot& a, const Shot& b) {
    // An empty result means the pictures are equal; pictures of different sizes are reported
    // without comparing any pixel.
    if (a.w != b.w || a.h != b.h)
        return "sizes " + std::to_string(a.w) + " x " + std::to_string(a.h) + " and " + std::to_string(b.w) + " x " +
               std::to_string(b.h);
    int n = 0;
    std::string first;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (a.at(x, y) != b.at(x, y) && n++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + rgb_text(a.at(x, y)) + " / " +
                        rgb_text(b.at(x, y));
    // e.g. "3 pixels differ, the first at (4, 7) (255,0,0) / (0,0,0)".
    return n == 0 ? "" : std::to_string(n) + " pixels differ, the first at " + first;
}

Rgb Shot::at(int x, int y) const {
    // Coordinates outside w x h answer 0xFF000000 instead of indexing px, so rectangles given to
    // count and all may reach past the edges.
    if (x < 0 || y < 0 || x >= w || y >= h) return 0xFF000000u;
    return px[size_t(y) * size_t(w) + size_t(x)];
}

// Both corners are inclusive; with x1 < x0 or y1 < y0 no pixel is counted.
int Shot::count(int x0, int y0, int x1, int y1, Rgb c) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += at(x, y) == c;
    return n;
}

bool Shot::all(int x0, int y0, int x1, int y1, Rgb c) const {
    // Compares the count with the rectangle's area; e.g. corners (0,0) and (9,1) need all 20
    // pixels to be c.
    return count(x0, y0, x1, y1, c) == (x1 - x0 + 1) * (y1 - y0 + 1);
}

bool Shot::save_png(const std::string& path) const {
    // An empty Shot is never written and gives false.
    return !empty() && mg::write_png(path, px.data(), w, h);
}

// ---- processes -------------------------------------------------------------------------------

bool xvfb_available() {
    // Searches PATH as execlp would, falling back to /usr/bin:/bin when PATH is not set.
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    return false;
}

namespace {

// Follows the shell's convention: a normal exit gives its code, and a death by signal 9 gives 137;
// anything else gives -1.
int decode_status(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

}  // namespace

// Once reaped, the status is cached and returned early, since waitpid could not find the child a
// second time. A pid of zero or less (a failed fork) counts as ended with no status.
bool Process::ended() {
    if (status) return true;
    if (pid <= 0) return true;
    int raw = 0;
    // With WNOHANG, waitpid answers 0 while the child still runs, so this never blocks.
    const pid_t r = waitpid(pid, &raw, WNOHANG);
    if (r == pid) {
        status = decode_status(raw);
        return true;
    }
    return false;
}

bool Process::wait(std::chrono::milliseconds timeout) {
    // Polls every 10 ms until the child is reaped or the timeout passes.
    return eventually(timeout, [this] { return ended(); }, std::chrono::milliseconds(10));
}

void Process::stop() {
    if (ended()) return;
    // The game runs in a process group of its own, together with the helper process that
    // SDL forks for a message box.
    kill(-pid, SIGTERM);
    // The group gets 2 s to end after SIGTERM before SIGKILL, and 2 s more to be reaped.
    if (!wait(std::chrono::milliseconds(2000))) {
        kill(-pid, SIGKILL);
        wait(std::chrono::milliseconds(2000));
    }
}

std::string Process::log() const {
    // Reads the whole file on each call while the child may still be writing, so a running child's
    // log can be partial.
    std::ifstream in(log_path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Process spawn(const std::vector<std::string>& argv,
              const std::map<std::string, std::optional<std::string>>& env, const std::string& log_path) {
    Process p;
    p.log_path = log_path;
    std::vector<char*> args;
    // execv takes char*; the strings stay alive in the child because argv is in scope until the
    // exec.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Both parent and child call setpgid, so the group exists before either side goes on,
        // whichever runs first.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test program that crashed
        // Entries with a value are set and entries holding nullopt are removed; the rest of the
        // environment is inherited.
        for (const auto& [k, v] : env) {
            if (v) setenv(k.c_str(), v->c_str(), 1);
            else unsetenv(k.c_str());
        }
        // Standard input is /dev/null; standard output and error go to one log file, emptied at
        // each start.
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in >= 0) dup2(in, 0);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // execv does not search PATH, so args[0] must be a path.
        execv(args[0], args.data());
        // This goes into the log, since stderr already points there; 127 is the shell's status for
        // a command that cannot run.
        std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    // A failed fork leaves pid negative, which ended treats as a process that has ended.
    if (pid > 0) setpgid(pid, pid);  // no race with the child's own call
    p.pid = pid;
    return p;
}

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX in place; on failure path stays empty and the destructor removes
    // nothing.
    std::string templ = (fs::temp_directory_path() / "moguriko-e2e.XXXXXX").string();
    if (mkdtemp(templ.data()) != nullptr) path = templ;
}

TempDir::~TempDir() {
    // Setting MG_E2E_KEEP leaves the folder in place for inspection.
    if (path.empty() || std::getenv("MG_E2E_KEEP") != nullptr) return;
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    fs::remove_all(path, ec);
}

bool eventually(std::chrono::milliseconds timeout, const std::function<bool()>& pred,
                std::chrono::milliseconds every) {
    // pred is tried before the deadline is checked, so even a zero timeout tries it once; between
    // tries the thread sleeps for every.
    const auto end = Clock::now() + timeout;
    for (;;) {
        if (pred()) return true;
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(every);
    }
}

// ---- the X server ----------------------------------------------------------------------------

namespace {

// Windows come and go while the harness looks at them; an error on a vanished window is
// expected and must not end the test program (Xlib's default handler exits).
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XServer::XServer(const std::string& screen) {
    // The handler is process-wide and is set before any connection is opened.
    XSetErrorHandler(ignore_x_errors);
    // The pipe carries the display number that Xvfb's -displayfd option writes.
    int fds[2];
    if (pipe(fds) != 0) {
        error_ = "pipe failed";
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        // The write end stays open across execlp, so Xvfb can write to it by number.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the write end closed here, read returns 0 if Xvfb exits without writing, which ends the
    // wait early.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error_ = "fork failed";
        return;
    }
    pid_ = pid;
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    // Waits at most 15 s in 100 ms polls, reading until a newline or end of file.
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < end) {
        pollfd pfd{fds[0], POLLIN, 0};
        if (poll(&pfd, 1, 100) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, size_t(n));
            if (number.find('\n') != std::string::npos) break;
        }
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (number.empty()) {
        error_ = "Xvfb did not report a display";
        return;
    }
    name_ = ":" + number;
    dpy_ = XOpenDisplay(name_.c_str());
    if (dpy_ == nullptr) {
        error_ = "cannot connect to Xvfb on " + name_;
        return;
    }
    int ev = 0, er = 0, maj = 0, min = 0;
    // XTEST is required by key, hold and pointer_to.
    if (!XTestQueryExtension(dpy_, &ev, &er, &maj, &min)) error_ = "Xvfb has no XTEST extension";
}

// The connection is closed first; Xvfb then gets up to 200 x 10 ms = 2 s after SIGTERM before
// SIGKILL and a blocking wait.
XServer::~XServer() {
    if (dpy_ != nullptr) XCloseDisplay(dpy_);
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int raw = 0;
        for (int i = 0; i < 200 && waitpid(pid_, &raw, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, &raw, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &raw, 0);
        }
    }
}

// Replaces the whole RESOURCE_MANAGER property with one "name:\tvalue\n" line, so each call drops
// any resource set before it.
void XServer::set_resource(const std::string& name, const std::string& value) {
    const std::string line = name + ":\t" + value + "\n";
    XChangeProperty(dpy_, DefaultRootWindow(dpy_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(line.data()), int(line.size()));
    // XSync makes the property set before a program started afterwards reads it.
    XSync(dpy_, False);
}

// The runtime folder also holds the data folder, so everything the game writes stays under it.
std::map<std::string, std::optional<std::string>> XServer::game_env(const std::string& runtime_dir) const {
    return {
        {"DISPLAY", name_},
        {"SDL_VIDEODRIVER", std::string("x11")},
        // There is no sound device here; the dummy driver opens cleanly.
        {"SDL_AUDIODRIVER", std::string("dummy")},
        // The message boxes draw their text with core fonts through the locale.
        {"LC_ALL", std::string("C.UTF-8")},
        {"XDG_RUNTIME_DIR", runtime_dir},
        // Days the game keeps go to the test's own folder, never the user's.
        {"XDG_DATA_HOME", runtime_dir + "/data"},
        {"WAYLAND_DISPLAY", std::nullopt},
        // The scale factor comes from the X server alone in these tests.
        {"GDK_SCALE", std::nullopt},
        {"QT_SCALE_FACTOR", std::nullopt},
    };
}

// Prefers _NET_WM_NAME as UTF8_STRING and falls back to WM_NAME converted to UTF-8; a window with
// neither gives "".
std::string XServer::window_name(Window w) {
    // Atoms belong to their X server: a test may start several, and a program other than
    // the game (a compositor) may have named atoms first, in another order.
    const Atom net_wm_name = XInternAtom(dpy_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // Reads at most 1024 32-bit units, i.e. 4096 bytes of name.
    if (XGetWindowProperty(dpy_, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) ==
            Success &&
        data != nullptr) {
        // A property of another type or format is ignored, and the fallback is used.
        if (type == utf8 && format == 8) name.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
        if (!name.empty()) return name;
    }
    XTextProperty prop;
    if (XGetWMName(dpy_, w, &prop) != 0 && prop.value != nullptr) {
        char** list = nullptr;
        int count = 0;
        // The conversion answers a negative code on failure, or the count of characters it could
        // not convert, which is still usable.
        if (Xutf8TextPropertyToTextList(dpy_, &prop, &list, &count) >= Success && list != nullptr) {
            if (count > 0 && list[0] != nullptr) name = list[0];
            XFreeStringList(list);
        }
        XFree(prop.value);
    }
    return name;
}

// IsViewable needs the window and all its ancestors mapped; a vanished window gives false.
bool XServer::viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(dpy_, w, &a) != 0 && a.map_state == IsViewable;
}

// The size is the inside of the window, without its border.
bool XServer::size(Window w, int& width, int& height) {
    XWindowAttributes a;
    if (XGetWindowAttributes(dpy_, w, &a) == 0) return false;
    width = a.width;
    height = a.height;
    return true;
}

// Answers the window's top-left corner in root coordinates.
bool XServer::position(Window w, int& x, int& y) {
    Window child = 0;
    return XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child) != 0;
}

void XServer::screen_size(int& width, int& height) {
    width = DisplayWidth(dpy_, DefaultScreen(dpy_));
    height = DisplayHeight(dpy_, DefaultScreen(dpy_));
}

void XServer::move(Window w, int x, int y) {
    XMoveWindow(dpy_, w, x, y);
    XSync(dpy_, False);
}

namespace {

// Depth-first and in preorder: each child comes before its descendants. A window that vanished
// mid-walk just loses its subtree.
void walk(Display* dpy, Window w, std::vector<Window>& out) {
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int n = 0;
    if (XQueryTree(dpy, w, &root, &parent, &kids, &n) == 0) return;
    for (unsigned int i = 0; i < n; ++i) {
        out.push_back(kids[i]);
        walk(dpy, kids[i], out);
    }
    if (kids != nullptr) XFree(kids);
}

}  // namespace

// Only viewable windows with a non-empty name are kept, in tree order.
std::vector<std::pair<Window, std::string>> XServer::named_windows() {
    std::vector<Window> all;
    walk(dpy_, DefaultRootWindow(dpy_), all);
    std::vector<std::pair<Window, std::string>> out;
    for (Window w : all) {
        if (!viewable(w)) continue;
        std::string n = window_name(w);
        if (!n.empty()) out.emplace_back(w, std::move(n));
    }
    return out;
}

std::vector<Window> XServer::find_all(const std::string& name) {
    std::vector<Window> out;
    for (const auto& [w, n] : named_windows())
        if (n == name) out.push_back(w);
    return out;
}

// Answers the first matching window in tree order, or 0 when none appears before the timeout.
Window XServer::wait_window(const std::string& name, std::chrono::milliseconds timeout) {
    Window found = 0;
    eventually(timeout, [&] {
        const auto all = find_all(name);
        if (!all.empty()) found = all.front();
        return found != 0;
    });
    return found;
}

void XServer::focus(Window w) {
    Window now = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &now, &revert);
    if (now == w) return;  // giving it again would take it away for a moment
    XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
    XSync(dpy_, False);
}

// Focuses the window, presses the modifier and then the key, and releases them in reverse order;
// an unmapped keysym sends nothing.
void XServer::key(Window w, unsigned long keysym, unsigned long modifier) {
    focus(w);
    const KeyCode kc = XKeysymToKeycode(dpy_, KeySym(keysym));
    const KeyCode mod = modifier != 0 ? XKeysymToKeycode(dpy_, KeySym(modifier)) : 0;
    if (kc == 0 || (modifier != 0 && mod == 0)) return;
    if (mod != 0) XTestFakeKeyEvent(dpy_, mod, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, kc, True, CurrentTime);
    XSync(dpy_, False);
    // The key stays down 15 ms between its press and its release.
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    XTestFakeKeyEvent(dpy_, kc, False, CurrentTime);
    if (mod != 0) XTestFakeKeyEvent(dpy_, mod, False, CurrentTime);
    XSync(dpy_, False);
}

// Holds the key down until done accepts the count of matching KeyPress events this connection has
// seen (auto-repeat adds more), or the timeout passes. The key is released either way, and whether
// done was met is returned.
bool XServer::hold(Window w, unsigned long keysym, std::chrono::milliseconds timeout,
                   const std::function<bool(int presses)>& done) {
    const KeyCode kc = XKeysymToKeycode(dpy_, KeySym(keysym));
    if (kc == 0) return false;
    // This connection listens to the window's key presses beside the game's own.
    XSelectInput(dpy_, w, KeyPressMask);
    // Unlike focus, this sets the focus even when the window already has it.
    XSetInputFocus(dpy_, w, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(dpy_, kc, True, CurrentTime);
    XSync(dpy_, False);
    int presses = 0;
    const bool held = eventually(timeout, [&] {
        while (XPending(dpy_) > 0) {
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type == KeyPress && ev.xkey.keycode == kc) ++presses;
        }
        return done(presses);
    });
    XTestFakeKeyEvent(dpy_, kc, False, CurrentTime);
    XSelectInput(dpy_, w, NoEventMask);
    XSync(dpy_, True);  // and forgets what it heard
    return held;
}

// Moves the pointer to a point relative to the window's corner; button 0 only moves it, otherwise
// one click follows.
void XServer::pointer_to(Window w, int x, int y, unsigned int button) {
    int wx = 0, wy = 0;
    if (!position(w, wx, wy)) return;
    XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), wx + x, wy + y, CurrentTime);
    XSync(dpy_, False);
    if (button == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    XTestFakeButtonEvent(dpy_, button, True, CurrentTime);
    XSync(dpy_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    XTestFakeButtonEvent(dpy_, button, False, CurrentTime);
    XSync(dpy_, False);
}

// Sends WM_DELETE_WINDOW as a window manager would; with NoEventMask, XSendEvent delivers it to
// the client that created the window.
void XServer::close_window(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = long(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, w, False, NoEventMask, &ev);
    XSync(dpy_, False);
}

namespace {

// The shift that brings a channel mask down to its lowest bit, and the channel's width.
void mask_shift(unsigned long mask, int& shift, int& bits) {
    // e.g. mask 0xFF0000 gives shift 16 and 8 bits; mask 0xF800 gives shift 11 and 5 bits.
    shift = 0;
    bits = 0;
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    while (((mask >> (shift + bits)) & 1u) != 0) ++bits;
}

// Wider channels keep their top 8 bits; narrower ones are scaled to 0-255, e.g. a 5-bit 31 gives
// 255 and 16 gives 16*255/31 = 131.
int channel(unsigned long pixel, int shift, int bits) {
    if (bits == 0) return 0;
    const unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
    return bits >= 8 ? int(v >> (bits - 8)) : int(v * 255 / ((1ul << bits) - 1));
}

// XGetPixel is used per pixel, so the conversion does not depend on the image's byte order or
// depth.
Shot to_shot(XImage* img) {
    Shot s;
    s.w = img->width;
    s.h = img->height;
    s.px.resize(size_t(s.w) * size_t(s.h));
    int rs, rb, gs, gb, bs, bb;
    mask_shift(img->red_mask, rs, rb);
    mask_shift(img->green_mask, gs, gb);
    mask_shift(img->blue_mask, bs, bb);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            s.px[size_t(y) * size_t(s.w) + size_t(x)] =
                rgb(channel(p, rs, rb), channel(p, gs, gb), channel(p, bs, bb));
        }
    return s;
}

}  // namespace

Shot XServer::shot(Window w) {
    int width = 0, height = 0;
    if (!size(w, width, height)) return {};
    // A null image, e.g. for a window that vanished, gives an empty Shot.
    XImage* img = XGetImage(dpy_, w, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (img == nullptr) return {};
    Shot s = to_shot(img);
    XDestroyImage(img);
    return s;
}

// Draws the text white on black into a pixmap with the core font set, then tries every offset in
// the box until the pixels in the text colour coincide exactly with the inked glyph pixels. It
// fills why on every failure.
bool XServer::box_shows(const Shot& box, const std::string& text, std::string& why) {
    // The font set and the text colour SDL's X11 message box uses.
    static const char kFontSet[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";
    constexpr Rgb kTextColour = rgb(209, 207, 205);
    char** missing = nullptr;
    int n_missing = 0;
    XFontSet fs = XCreateFontSet(dpy_, kFontSet, &missing, &n_missing, nullptr);
    // Missing charsets are only freed; the font set may still be usable without them.
    if (missing != nullptr) XFreeStringList(missing);
    if (fs == nullptr) {
        why = "no core font set for the message box text (xfonts-base and a UTF-8 locale are needed)";
        return false;
    }
    XRectangle ink, logical;
    Xutf8TextExtents(fs, text.c_str(), int(text.size()), &ink, &logical);
    // Drawing at -logical.x, -logical.y puts the logical box's corner at the pixmap's origin.
    const int tw = logical.width, th = logical.height;
    bool found = false;
    if (tw > 0 && th > 0) {
        const Window root = DefaultRootWindow(dpy_);
        const Pixmap pm = XCreatePixmap(dpy_, root, unsigned(tw), unsigned(th),
                                        unsigned(DefaultDepth(dpy_, DefaultScreen(dpy_))));
        GC gc = XCreateGC(dpy_, pm, 0, nullptr);
        XSetForeground(dpy_, gc, BlackPixel(dpy_, DefaultScreen(dpy_)));
        XFillRectangle(dpy_, pm, gc, 0, 0, unsigned(tw), unsigned(th));
        XSetForeground(dpy_, gc, WhitePixel(dpy_, DefaultScreen(dpy_)));
        Xutf8DrawString(dpy_, pm, fs, gc, -logical.x, -logical.y, text.c_str(), int(text.size()));
        XImage* img = XGetImage(dpy_, pm, 0, 0, unsigned(tw), unsigned(th), AllPlanes, ZPixmap);
        std::vector<uint8_t> glyphs(size_t(tw) * size_t(th));
        int inked = 0;
        if (img != nullptr) {
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    const bool on = XGetPixel(img, x, y) != BlackPixel(dpy_, DefaultScreen(dpy_));
                    glyphs[size_t(y) * size_t(tw) + size_t(x)] = on;
                    inked += on;
                }
            XDestroyImage(img);
        }
        XFreeGC(dpy_, gc);
        XFreePixmap(dpy_, pm);
        // Fewer inked pixels than three quarters of the text's byte count count as nothing drawn;
        // e.g. an 8-byte text needs at least 6.
        if (inked < 3 * int(text.size()) / 4) {
            why = "the core fonts draw next to nothing for \"" + text + "\"";
        } else {
            // Find the place where the box's text pixels are exactly the glyph pixels.
            for (int oy = 0; oy + th <= box.h && !found; ++oy)
                for (int ox = 0; ox + tw <= box.w && !found; ++ox) {
                    bool same = true;
                    for (int y = 0; y < th && same; ++y)
                        for (int x = 0; x < tw; ++x)
                            if ((box.at(ox + x, oy + y) == kTextColour) != bool(glyphs[size_t(y) * size_t(tw) + size_t(x)])) {
                                same = false;
                                break;
                            }
                    found = same;
                }
            if (!found) why = "the box does not show \"" + text + "\"";
        }
    } else {
        why = "the core fonts give \"" + text + "\" no extent";
    }
    XFreeFontSet(dpy_, fs);
    return found;
}

}  // namespace e2e
