// The test program's interface (the test site's test.js offers it to the end-to-end tests
// as window.mgTest; the players' program has none of it, nor the session's test hooks it
// sets). A test hears of what the page delivers to the game (keys, timer events, beeps),
// hurries the page's clock, plays a script of src/driver/script.h on virtual time from a
// fresh start with a fixed seed, as the render tool does, to compare the canvas with
// render's pictures, and runs the page's Shift-JIS decoder on bytes of its own.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/script.h"
#include "platform/web/session.h"
#include "platform/web/sjis_web.h"

namespace {

// What the test has seen of one session, and the script it plays.
struct Record {
    std::vector<int16_t> keys;   // the virtual-key codes delivered, the last 64
    uint32_t system_events = 0;  // TmrSystem events fired on the page's clock
    uint32_t in_this_wake = 0;   // of them in the page's last wake-up
    uint32_t most_in_a_wake = 0;
    uint32_t beeps = 0;
    std::unique_ptr<mg::ScriptPlayer> player;
    std::string reply;  // text handed back to the page
};

}  // namespace

using mg::Session;

extern "C" {

// Hooks the record to the session's moments; the record goes with every other call.
EMSCRIPTEN_KEEPALIVE Record* mg_test_attach(Session* s) {
    auto* r = new Record;
    s->test.key = [r](int16_t vk) {
        if (r->keys.size() == 64) r->keys.erase(r->keys.begin());
        r->keys.push_back(vk);
    };
    s->test.woke = [r] { r->in_this_wake = 0; };
    s->test.fired = [r](mg::Fired f) {
        if (f != mg::Fired::System) return;
        ++r->system_events;
        r->most_in_a_wake = std::max(r->most_in_a_wake, ++r->in_this_wake);
    };
    s->test.beep = [r] { ++r->beeps; };
    return r;
}

// Starts the game afresh, seeds it and loads a script. Returns null, or what is wrong
// with the script or why the game could not start.
EMSCRIPTEN_KEEPALIVE const char* mg_test_play(Session* s, Record* r, double seed, const char* script) {
    std::vector<mg::ScriptEvent> events;
    try {
        events = mg::parse_script(script);
    } catch (const mg::ScriptError& e) {
        r->reply = e.what();
        return r->reply.c_str();
    }
    r->player.reset();
    mg::start(*s, false);
    if (s->failed) return "the game did not start";
    if (s->awaiting_face) return "the game waits for the whole Gothic";
    s->form->rng.seed(uint64_t(seed));
    r->player = std::make_unique<mg::ScriptPlayer>(*s->driver, std::move(events));
    return nullptr;
}

// Plays the script up to the next tick with a picture and presents it; returns the
// picture's name, or null when the script is over.
EMSCRIPTEN_KEEPALIVE const char* mg_test_step(Session* s, Record* r) {
    if (!r->player) return nullptr;
    while (!r->player->done()) {
        bool shot = false;
        r->player->step([&](const mg::ScriptEvent& e) {
            mg::present(s->canvas, *s->form);
            r->reply = e.arg;
            shot = true;
        });
        mg::present(s->canvas, *s->form);
        if (shot) return r->reply.c_str();
    }
    return nullptr;
}

// The page's decoder on `n` bytes: the number of code points written to `out` (room
// for `n`), or -1 when it refuses them.
EMSCRIPTEN_KEEPALIVE int mg_test_decode(const char* bytes, int n, char32_t* out) {
    std::u32string text;
    if (!mg::decode_sjis_web(std::string_view(bytes, size_t(n)), text)) return -1;
    std::copy(text.begin(), text.end(), out);
    return int(text.size());
}

// A played day runs `factor` times faster from now on (and after every new start), so that
// a test sees it end in seconds. A watched day keeps its own speed.
EMSCRIPTEN_KEEPALIVE void mg_test_hurry(Session* s, int factor) {
    s->test.hurry = factor > 0 ? uint64_t(factor) : 1;
    if (!s->watching) mg::set_speed(*s, s->test.hurry);
}

// What a test may want to know, as JSON.
EMSCRIPTEN_KEEPALIVE const char* mg_test_state(Session* s, Record* r) {
    std::string keys;
    for (int16_t k : r->keys) keys += (keys.empty() ? "" : ",") + std::to_string(k);
    const bool running = s->driver != nullptr && !s->failed;
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "{\"phase\":%d,\"hour\":%d,\"cook\":[%d,%d],\"action\":%d,\"systemEvents\":%u,\"mostInAWake\":%u,\"beeps\":%u,"
                  "\"modal\":%s,\"ended\":%s,\"failed\":%s,\"keys\":[",
                  running ? int(s->form->st.phase) : -1, running ? int(s->form->st.clock_hour) : -1,
                  running ? int(s->form->st.cook_pos[0]) : -1, running ? int(s->form->st.cook_pos[1]) : -1,
                  running ? int(s->form->st.cook_action) : -1, unsigned(r->system_events), unsigned(r->most_in_a_wake),
                  unsigned(r->beeps), s->modal ? "true" : "false", running && s->driver->ended ? "true" : "false",
                  s->failed ? "true" : "false");
    r->reply = buf + keys + "]}";
    return r->reply.c_str();
}

}  // extern "C"
