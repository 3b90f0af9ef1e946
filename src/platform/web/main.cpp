// The browser front-end. The page (page/page.js) fetches the data file, the sheets and
// the fonts into the program's file system, makes a session and starts it; from then on
// the page's key events, its on-screen keys, its controllers and one timeout at a time
// drive the game through the driver. Every day played is handed to the page to keep, and
// a kept day can be watched in its place (days.cpp).
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/files.h"
#include "base/startup_error.h"
#include "days/digest.h"
#include "platform/web/days.h"
#include "platform/web/platform_web.h"
#include "platform/web/session.h"
#include "platform/web/sjis_web.h"
#include "platform/web/vkey.h"
#include "shell/datafile.h"
#include "shell/startup_failure.h"

namespace mg {

namespace {

// What the page does for the game (page.js).
EM_JS(void, page_message, (const char* text, const char* caption, int critical), {
    Module.onMessage(UTF8ToString(text), UTF8ToString(caption), critical != 0);
});
EM_JS(void, page_started, (), { Module.onStarted(); });
EM_JS(void, page_ended, (int failed), { Module.onEnded(failed != 0); });
EM_JS(void, page_beep, (), { Module.onBeep(); });
EM_JS(void, page_awaits_face, (), { Module.onAwaitingFace(); });

// The timeout: fires the timer events that are due, one at a time, presenting after each;
// a watched day's player hands the day its keys between them.
void wake(void* data) {
    Session& s = *static_cast<Session*>(data);
    s.timeout = 0;
    if (!s.live || s.modal || !s.driver) return;
    const uint64_t now = game_now(s);
    test_woke(s);
    for (Fired f; (f = s.watching ? s.watching->player->fire_due(now) : s.driver->fire_due(now)) != Fired::None;) {
        test_fired(s, f);
        present(s.canvas, *s.form);
        days_after_event(s);
    }
    schedule(s);
}

// After a key or a closed box: the game goes on, or the page says it has ended.
void carry_on(Session& s) {
    if (s.modal) return;
    schedule(s);  // nothing is due after the end
    if (s.failed || (s.driver && s.driver->ended)) page_ended(s.failed);
}

void press(Session& s, int16_t vk) {
    test_key(s, vk);
    s.driver->key(vk);
    present(s.canvas, *s.form);
    days_after_event(s);
    carry_on(s);
}

bool accepts_keys(const Session& s) {
    return s.live && !s.modal && !s.failed && s.driver && !s.driver->ended && !s.watching;
}

// A key of the player's: the game's, or while a day is watched the watching's (which never
// hands it to the day).
void player_key(Session& s, int16_t vk) {
    if (s.watching && !s.modal)
        watching_key(s, vk);
    else if (accepts_keys(s))
        press(s, vk);
}

// The keys the game answers and those that would scroll the page: the browser does
// nothing else with them. Every other key still reaches the game but keeps its meaning
// to the browser (reload, fullscreen, developer tools ...).
bool owned_by_game(int16_t vk) {
    switch (vk) {
        case kVkEscape: case kVkSpace: case kVkLeft: case kVkUp: case kVkRight: case kVkDown:
        case kVkPrior: case kVkNext: case kVkEnd: case kVkHome:
            return true;
        default:
            return false;
    }
}

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void* data) {
    Session& s = *static_cast<Session*>(data);
    if (!accepts_keys(s) && !(s.watching && !s.modal)) return EM_FALSE;  // a box takes its own keys
    const int16_t vk = virtual_key(e->key, e->code);
    if (vk == 0) return EM_FALSE;
    const bool own = owned_by_game(vk) && !e->ctrlKey && !e->altKey && !e->metaKey;
    player_key(s, vk);  // auto-repeat too: each repeat is a key-down of its own, as on the desktop
    return own ? EM_TRUE : EM_FALSE;
}

void connect_host(Session& s) {
    Form1& form = *s.form;
    form.host.refresh = [&s] { present(s.canvas, *s.form); };
    form.host.beep = [&s] {
        test_beep(s);
        page_beep();
    };
    form.host.message_box = [&s](const std::u32string& text, const std::u32string& caption, bool critical) {
        // A page cannot wait for a box: the game goes on up to its next event and then
        // waits for the page to say the box is closed (mg_dialog_closed).
        s.modal = true;
        page_message(utf8(text).c_str(), utf8(caption).c_str(), critical);
    };
    form.host.quit = [&s] { s.driver->ended = true; };
}

void fail_start(Session& s, const StartupError& e) {
    const FailureNotice notice = failure_notice(e);
    std::fprintf(stderr, "%s\n", notice.log_line.c_str());
    s.failed = true;
    s.modal = true;
    page_message(utf8(notice.text).c_str(), utf8(notice.caption).c_str(), notice.critical);
}

// The data file's text, which is all the game draws besides its own texts (which the first
// Gothic has); empty when it cannot be read or decoded, and the start then fails on it.
std::u32string data_text() {
    std::u32string text;
    try {
        if (decode_sjis_web(read_file(kDataFileName, "data file"), text)) return text;
    } catch (const StartupError&) {
    }
    return {};
}

// The buttons of the Gamepad API's standard layout, by their index in Gamepad.buttons:
// A B X Y, the shoulder buttons and triggers, Back, Start, the sticks' buttons, the d-pad.
constexpr PadButton kStandardLayout[] = {
    PadButton::South, PadButton::Other, PadButton::Other, PadButton::Other, PadButton::Other,
    PadButton::Other, PadButton::Other, PadButton::Other, PadButton::Back,  PadButton::Start,
    PadButton::Other, PadButton::Other, PadButton::Up,    PadButton::Down,  PadButton::Left,
    PadButton::Right,
};

// A stick's axis as the Gamepad API gives it (-1 to 1, down positive) on SDL's scale.
int16_t axis_value(double v) {
    return int16_t(std::lround(std::clamp(std::isnan(v) ? 0.0 : v, -1.0, 1.0) * 32767.0));
}

}  // namespace

uint64_t page_now() { return uint64_t(emscripten_get_now()); }

uint64_t game_now(const Session& s) { return s.clock.game(page_now()); }

void set_speed(Session& s, uint64_t speed) {
    s.clock.set_speed(page_now(), speed);
    schedule(s);
}

// Sleeps until the next timer event is due, on the page's clock run at the session's speed.
// Nothing is due while a box is open or after the end; a browser that throttles the page
// only makes the timeout late, and the driver fires a late timer once.
void schedule(Session& s) {
    if (s.timeout != 0) emscripten_clear_timeout(s.timeout);
    s.timeout = 0;
    if (!s.live || s.modal || !s.driver || s.driver->ended) return;
    const uint64_t page = page_now();
    const uint64_t due = s.driver->next_due(s.clock.game(page));
    if (due == Countdown::kNever) return;
    const uint64_t at = s.clock.caller(due);
    s.timeout = emscripten_set_timeout(wake, double(at > page ? at - page : 0), &s);
}

void start(Session& s, bool live) {
    s.live = false;
    schedule(s);  // cancels a pending wake-up
    s.watching.reset();
    s.recorder.reset();
    s.driver.reset();
    s.form = std::make_unique<Form1>();
    s.driver = std::make_unique<Driver>(*s.form);
    s.canvas = Canvas{};
    s.modal = s.failed = false;
    connect_host(s);
    Platform platform = web_platform("");
    s.first_face = !s.whole_face;
    s.awaiting_face = false;
    if (s.first_face) platform.gothic.path = kFirstGothic;
    // On the first Gothic the results screen's glyphs are made once the whole face is there.
    s.form->ending_glyphs_later = s.first_face;
    try {
        s.files = FileDigests{};
        s.form->Form_Load("", platform, digesting(s.files));
    } catch (const StartupError& e) {
        fail_start(s, e);
        return;
    }
    if (s.first_face && !s.form->fonts.covers(Face::Gothic, data_text())) {
        // Correct pixels first: the game waits for the whole face rather than show any
        // character of its data file as the first face's empty box. Nothing is shown yet.
        s.awaiting_face = true;
        s.awaiting_live = live;
        page_awaits_face();
        return;
    }
    s.clock = Pace{page_now(), played_speed(s), page_now()};
    record_days(s);
    present(s.canvas, *s.form);
    page_started();
    s.live = live;
    schedule(s);
}

void take_whole_face(Session& s) {
    if (s.awaiting_face) {
        s.whole_face = true;
        start(s, s.awaiting_live);
        return;
    }
    if (!s.first_face || !s.form || !s.form->fonts.loaded()) return;
    FontFile whole;
    whole.path = kWholeGothic;
    // The first face's glyphs are the whole face's own, pixel for pixel (the browser's tests
    // check it with font_compare), so nothing already drawn changes. Without a whole face
    // (the page could not fetch it, or it cannot be opened) the game goes on with the first,
    // which has every character the game draws.
    if (s.form->fonts.replace(Face::Gothic, whole)) {
        s.whole_face = true;
        s.first_face = false;
    } else {
        std::fprintf(stderr, "moguriko: no whole Gothic (%s); the game goes on with %s\n", kWholeGothic, kFirstGothic);
    }
    s.form->ending_glyphs();
}

}  // namespace mg

using mg::Session;

extern "C" {

EMSCRIPTEN_KEEPALIVE Session* mg_session_new() {
    auto* s = new Session;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, s, EM_FALSE, mg::on_key_down);
    return s;
}

EMSCRIPTEN_KEEPALIVE void mg_start(Session* s) { mg::start(*s, true); }

// The page has put the whole Gothic in the file system, or could not fetch it.
EMSCRIPTEN_KEEPALIVE void mg_whole_face(Session* s) { mg::take_whole_face(*s); }

// The page has closed the message box.
EMSCRIPTEN_KEEPALIVE void mg_dialog_closed(Session* s) {
    if (!s->modal) return;
    s->modal = false;
    mg::carry_on(*s);
}

// A key of the page's on-screen keys.
EMSCRIPTEN_KEEPALIVE void mg_press(Session* s, int vk) { mg::player_key(*s, int16_t(vk)); }

// The page's look at controller `index` of the Gamepad API: the buttons of the standard
// layout that are held (bit n for buttons[n]) and the left stick. A push is a key while
// the game takes keys; while a box is open it is only remembered, so that nothing held
// then presses a key when the box closes.
EMSCRIPTEN_KEEPALIVE void mg_pad(Session* s, int index, uint32_t held, double x, double y) {
    using mg::StickAxis;
    std::vector<int16_t> keys = mg::pad_buttons(s->pads, index, held, mg::kStandardLayout, int(std::size(mg::kStandardLayout)));
    for (const StickAxis axis : {StickAxis::X, StickAxis::Y})
        if (const int16_t k = mg::pad_stick(s->pads, index, axis, mg::axis_value(axis == StickAxis::X ? x : y)))
            keys.push_back(k);
    for (const int16_t k : keys) mg::player_key(*s, k);
}

// Controller `index` was pulled out.
EMSCRIPTEN_KEEPALIVE void mg_pad_gone(Session* s, int index) { mg::pad_removed(s->pads, index); }

}  // extern "C"
