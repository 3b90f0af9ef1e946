// The SDL front-end: the command line, start-up, the window, and the one event loop that
// delivers key presses and timer events to the game one at a time. Every day played is
// kept in the days folder; a kept day can be watched in the same window.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/startup_error.h"
#include "days/digest.h"
#include "days/player.h"
#include "driver/driver.h"
#include "platform/native/day_keeper.h"
#include "platform/native/native.h"
#include "platform/sdl/beep.h"
#include "platform/sdl/commands.h"
#include "platform/sdl/console.h"
#include "platform/sdl/dialogs.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/options.h"
#include "platform/sdl/video.h"
#include "platform/sdl/vkey.h"
#include "shell/form1.h"
#include "shell/startup_failure.h"

namespace mg {
namespace {

// How long the program's end waits for a day still being written: a disk that hangs
// longer does not keep the program.
constexpr std::chrono::seconds kKeepingLimit{10};

constexpr char kReplayCaption[] = "モグリコ（再生中）";

// A kept day being watched: its player on a clock `speed` times as fast as the loop's.
struct Watching {
    Day day;
    DayPlayer player;
    Pace pace;
    Watching(Driver& driver, Day d) : day(std::move(d)), player(driver, day) {}
};

struct Frontend {
    Video video;
    WindowKeys window_keys;
    Pads pads;
    uint64_t pads_looked_at = 0;  // the last look for a controller plugged in (ms ticks)
    Beeper beeper;
    std::unique_ptr<DayKeeper> keeper;
    std::unique_ptr<Watching> watching;
};

// The sound and the window close; SDL itself is left to the end of the process. SDL wakes
// its event loop with a message to the window through a second connection to the X
// server, and one still on its way when the window closes comes back as an error about a
// window that is gone. SDL_Quit would read that error as it closes that connection, and
// Xlib's default handler would then end the program with status 1 instead of `status`.
// A day just ended may still be being written: the window is gone already while the end
// waits for it.
void shut_down(Frontend& p) {
    p.beeper.close();
    close_video(p.video);
    if (p.keeper) p.keeper->finish(kKeepingLimit);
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

// A key of the player's goes to the game; while a kept day is watched, it goes nowhere but
// Esc, which ends the watching, and Space once the day's results, which ask for it, show.
void player_key(Frontend& p, Driver& driver, int16_t code) {
    if (p.watching) {
        if (code == kVkEscape || (code == kVkSpace && p.watching->player.finished())) end_program(p, 0);
        return;
    }
    driver.key(code);
    present(p.video, driver.form);
}

// The loop's timer events: the game's own, a late one once; or the watched day's on its
// faster clock, every one that is due, so that the day keeps its pace where the system's
// waits are coarser than its ticks (Windows sleeps 10 ms or more, a tick at 16 times is 6).
Fired fire_due(Frontend& p, Driver& driver, uint64_t now) {
    if (!p.watching) return driver.fire_due(now);
    return p.watching->player.fire_all_due(p.watching->pace.game(now));
}

// Once the watched day has reached its results, only the title's timer runs on behind them,
// and it does nothing off the title, where no key of the player's can lead: the loop sleeps
// until the window is closed or Esc or Space is pressed rather than wake sixteen times as often.
uint64_t next_due(Frontend& p, Driver& driver, uint64_t now) {
    if (!p.watching) return driver.next_due(now);
    if (p.watching->player.finished()) return Countdown::kNever;
    const Pace& pace = p.watching->pace;
    return pace.caller(p.watching->player.next_due(pace.game(now)));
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
            player_key(p, driver, virtual_key(ev.key.keysym.sym, (ev.key.keysym.mod & KMOD_NUM) != 0));
            break;
        case SDL_KEYUP:
            if (window_key_up(p.window_keys, ev.key.keysym.sym)) toggle_fullscreen(p.video, form);
            break;
        default:  // game controllers: their buttons and sticks are keys too
            if (const int16_t code = pad_event(p.pads, ev); code != 0) player_key(p, driver, code);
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
        if (fire_due(p, driver, now) != Fired::None) present(p.video, driver.form);
        SDL_Event ev;
        if (!SDL_WaitEventTimeout(&ev, wait_ms(now, std::min(next_due(p, driver, now), look)))) continue;
        do on_event(p, driver, ev);
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0);
    }
}

// What the command line asks for that needs no window: its exit status, or nothing when
// the window opens (to play, or to watch a kept day).
std::optional<int> without_window(const Options& o) {
    if (o.mode == Options::Play || o.mode == Options::Replay || o.mode == Options::ReplayBest) return std::nullopt;
    attach_console();
    switch (o.mode) {
        case Options::Help:
            std::fputs(usage_text(days_folder().path).c_str(), stdout);
            return 0;
        case Options::Days:
            return days_command(days_folder(), stdout, stderr);
        case Options::Verify:
            return verify_command(o.file, stdout, stderr);
        default:
            std::fprintf(stderr, "moguriko: %s (moguriko --help lists the options)\n", o.error.c_str());
            return 2;
    }
}

// Every day the game plays is kept; the lines of what goes wrong go to the standard error.
void keep_days(Frontend& p, Driver& driver, const FileDigests& files) {
    p.keeper = std::make_unique<DayKeeper>(driver, files, days_folder(), [](const std::string& line) {
        std::fprintf(stderr, "moguriko: %s\n", line.c_str());
    });
}

// The kept day the command line asks to watch, read and checked against the files the game
// started from before the window shows; a refusal ends the program as a failed start does.
void prepare_watching(Frontend& p, Driver& driver, const Options& o, const FileDigests& files) {
    try {
        p.watching = std::make_unique<Watching>(driver, day_to_watch(o, days_folder(), files));
    } catch (const StartupError& e) {
        fail_start(p, e);
    }
    p.watching->pace.speed = o.speed;
    SDL_SetWindowTitle(p.video.window, kReplayCaption);
}

// The watched day opens as the window shows, on a clock that starts there.
void start_watching(Frontend& p) {
    if (!p.watching) return;
    p.watching->pace.origin = SDL_GetTicks64();
    p.watching->player.start();
}

}  // namespace
}  // namespace mg

int main(int argc, char** argv) {
    using namespace mg;
    const Options options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto status = without_window(options)) return *status;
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

    FileDigests files;
    try {
        form->Form_Load(dir, native_platform(), digesting(files));
    } catch (const StartupError& e) {
        fail_start(p, e);
    }
    if (options.mode != Options::Play) prepare_watching(p, driver, options, files);
    keep_days(p, driver, files);

    show_window(p.video, *form);
    p.beeper.say = [](const std::string& line) { std::fprintf(stderr, "moguriko: %s\n", line.c_str()); };
    p.beeper.open();
    start_watching(p);
    run(p, driver);
}
