// The SDL front-end: start-up, the window, and the one event loop that delivers key
// presses and timer events to the game one at a time.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/startup_error.h"
#include "driver/driver.h"
#include "platform/native/native.h"
#include "platform/sdl/beep.h"
#include "platform/sdl/dialogs.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/video.h"
#include "platform/sdl/vkey.h"
#include "shell/form1.h"
#include "shell/startup_failure.h"

namespace mg {
namespace {

struct Frontend {
    Video video;
    WindowKeys window_keys;
    Pads pads;
    uint64_t pads_looked_at = 0;  // the last look for a controller plugged in (ms ticks)
    Beeper beeper;
};

// The sound and the window close; SDL itself is left to the end of the process. SDL wakes
// its event loop with a message to the window through a second connection to the X
// server, and one still on its way when the window closes comes back as an error about a
// window that is gone. SDL_Quit would read that error as it closes that connection, and
// Xlib's default handler would then end the program with status 1 instead of `status`.
void shut_down(Frontend& p) {
    p.beeper.close();
    close_video(p.video);
}

[[noreturn]] void end_program(Frontend& p, int status) {
    shut_down(p);
    std::exit(status);
}

// A start-up failure, which ends the program before the window is shown: its line on the
// standard error and its box (where no box can be shown, its text goes there too).
[[noreturn]] void fail_start(Frontend& p, const StartupError& e) {
    const FailureNotice notice = failure_notice(e);
    std::fprintf(stderr, "%s\n", notice.log_line.c_str());
    message_box(nullptr, utf8(notice.text), utf8(notice.caption), notice.critical);
    end_program(p, 1);
}

void connect_host(Frontend& p, Form1& form) {
    form.host.refresh = [&p, &form] { present(p.video, form); };
    form.host.beep = [&p] { p.beeper.beep(); };
    form.host.message_box = [&p](const std::u32string& text, const std::u32string& caption, bool critical) {
        message_box(p.video.shown ? p.video.window : nullptr, utf8(text), utf8(caption), critical);
    };
    form.host.quit = [&p] { end_program(p, 0); };
}

void on_event(Frontend& p, Driver& driver, const SDL_Event& ev) {
    Form1& form = driver.form;
    switch (ev.type) {
        case SDL_QUIT:
            end_program(p, 0);
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) end_program(p, 0);
            // New pixels of another size (full screen and back), laid out and drawn whole.
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) p.video.canvas.target = nullptr;
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_EXPOSED)
                repaint(p.video, form);
            break;
        case SDL_KEYDOWN:  // auto-repeat too, as each repeat is a key-down of its own
            if (window_key_down(p.window_keys, ev.key.keysym.sym, ev.key.keysym.mod)) break;
            driver.key(virtual_key(ev.key.keysym.sym, (ev.key.keysym.mod & KMOD_NUM) != 0));
            present(p.video, form);
            break;
        case SDL_KEYUP:
            if (window_key_up(p.window_keys, ev.key.keysym.sym)) toggle_fullscreen(p.video, form);
            break;
        default:  // game controllers: their buttons and sticks are keys too
            if (const int16_t code = pad_event(p.pads, ev); code != 0) {
                driver.key(code);
                present(p.video, form);
            }
            break;
    }
}

// The milliseconds to wait from `now` until `next` (-1: no end).
int wait_ms(uint64_t now, uint64_t next) {
    if (next == Countdown::kNever) return -1;
    return next <= now ? 0 : int(std::min<uint64_t>(next - now, 60'000));
}

// Each turn looks for events once, as the floor's loop does: SDL_WaitEventTimeout takes
// what the system has and sleeps until the next timer event, the next look for game
// controllers or input, whichever is first; what came in together is then taken from
// SDL's queue without asking the system again.
[[noreturn]] void run(Frontend& p, Driver& driver) {
    for (;;) {
        const uint64_t now = SDL_GetTicks64();
        const uint64_t look = look_for_pads(p.pads, p.pads_looked_at, now);
        if (driver.fire_due(now) != Fired::None) present(p.video, driver.form);
        SDL_Event ev;
        if (!SDL_WaitEventTimeout(&ev, wait_ms(now, std::min(driver.next_due(now), look)))) continue;
        do on_event(p, driver, ev);
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
    }
}

}  // namespace
}  // namespace mg

int main(int, char**) {
    using namespace mg;
    ensure_utf8_locale();
    Frontend p;
    std::string error;
    if (!open_display(error)) fail_start(p, StartupError(StartupError::NoWindow, "", error));

    // Game controllers are a comfort: without them the keyboard plays as well.
    if (!open_pads())
        std::fprintf(stderr, "moguriko: no game controllers (%s)\n", SDL_GetError());

    auto form = std::make_unique<Form1>();
    Driver driver(*form);
    connect_host(p, *form);

    if (!create_window(p.video, error)) fail_start(p, StartupError(StartupError::NoWindow, "", error));
    SDL_StopTextInput();  // keys only: no input method between the keyboard and the game
    std::string dir;
    if (!program_dir(dir))
        fail_start(p, StartupError(StartupError::NoProgramDir, "", "cannot find the game's own directory"));

    try {
        form->Form_Load(dir, native_platform());
    } catch (const StartupError& e) {
        fail_start(p, e);
    }

    show_window(p.video, *form);
    p.beeper.open();
    run(p, driver);
}
