// The test interface: the page offers it to the end-to-end tests only when its address
// asks for it (?test). A test plays a script of src/driver/script.h on virtual time from
// a fresh start with a fixed seed, as the render tool does, and compares the canvas with
// render's pictures; it also reads the keys the page delivered and runs the page's
// Shift-JIS decoder on bytes of its own.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "platform/web/session.h"
#include "platform/web/sjis_web.h"

using mg::Session;

extern "C" {

// Starts the game afresh, seeds it and loads a script. Returns null, or what is wrong
// with the script or why the game could not start.
EMSCRIPTEN_KEEPALIVE const char* mg_test_play(Session* s, double seed, const char* script) {
    std::vector<mg::ScriptEvent> events;
    try {
        events = mg::parse_script(script);
    } catch (const mg::ScriptError& e) {
        s->reply = e.what();
        return s->reply.c_str();
    }
    mg::start(*s, false);
    if (s->failed) return "the game did not start";
    s->form->rng.seed(uint64_t(seed));
    s->player = std::make_unique<mg::ScriptPlayer>(*s->driver, std::move(events));
    return nullptr;
}

// Plays the script up to the next tick with a picture and presents it; returns the
// picture's name, or null when the script is over.
EMSCRIPTEN_KEEPALIVE const char* mg_test_step(Session* s) {
    if (!s->player) return nullptr;
    while (!s->player->done()) {
        bool shot = false;
        s->player->step([&](const mg::ScriptEvent& e) {
            mg::present(s->canvas, *s->form);
            s->reply = e.arg;
            shot = true;
        });
        mg::present(s->canvas, *s->form);
        if (shot) return s->reply.c_str();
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

// What a test may want to know, as JSON.
EMSCRIPTEN_KEEPALIVE const char* mg_test_state(Session* s) {
    std::string keys;
    for (int16_t k : s->keys) keys += (keys.empty() ? "" : ",") + std::to_string(k);
    const bool running = s->driver != nullptr && !s->failed;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "{\"phase\":%d,\"hour\":%d,\"systemEvents\":%u,\"modal\":%s,\"ended\":%s,\"failed\":%s,\"keys\":[",
                  running ? int(s->form->st.phase) : -1, running ? int(s->form->st.clock_hour) : -1,
                  unsigned(s->system_events), s->modal ? "true" : "false",
                  running && s->driver->ended ? "true" : "false", s->failed ? "true" : "false");
    s->reply = buf + keys + "]}";
    return s->reply.c_str();
}

}  // extern "C"
