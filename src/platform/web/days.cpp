#include "platform/web/days.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <optional>
#include <string>

#include "base/vkeys.h"
#include "driver/replay.h"
#include "shell/datafile.h"

namespace mg {

namespace {

// What the page does with days (page/days.js): keeps a day's file with what its list shows
// of it; hears that a day is being watched (1), that its results screen is up (2), or that
// the watching is over (0).
EM_JS(void, page_day, (const char* text, const char* summary), {
    Module.onDay(UTF8ToString(text), JSON.parse(UTF8ToString(summary)));
});
EM_JS(void, page_watching, (int state, int speed), { Module.onWatching(state, speed); });

// The page's local date and time and its offset from UTC in minutes, as the browser knows
// them (its time zone, not the program's).
EM_JS(void, page_local_time, (int* out), {
    const d = new Date();
    HEAP32.set([d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds(),
                -d.getTimezoneOffset()], out >> 2);
});

Stamp local_stamp() {
    int t[7] = {};
    page_local_time(t);
    Stamp s;
    s.year = int16_t(t[0]);
    s.month = uint8_t(t[1]);
    s.day = uint8_t(t[2]);
    s.hour = uint8_t(t[3]);
    s.minute = uint8_t(t[4]);
    s.second = uint8_t(t[5]);
    s.utc_offset = int16_t(t[6]);
    return s;
}

// `text` as a JSON string.
std::string json(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// What the list shows of a day, as JSON: its stamp (the key it is kept under), its file's
// name, the figures and verdict of its results screen.
std::string summary_of(const Day& day) {
    const DayOutcome& o = day.outcome;
    return "{\"stamp\":" + json(stamp_text(day.played)) + ",\"name\":" + json(day_file_name(day.played)) +
           ",\"takings\":" + std::to_string(o.takings) + ",\"waste\":" + std::to_string(o.waste) +
           ",\"net\":" + std::to_string(o.net) + ",\"abandoned\":" + (o.abandoned ? "true" : "false") +
           ",\"verdict\":" + json(verdict_text(o)) + "}";
}

// The file a refusal names, of the three the game starts from.
const char* file_named(const std::string& why) {
    for (const char* name : {kDataFileName, kPeopleSheetName, kIngredientSheetName})
        if (why.find(name) != std::string::npos) return name;
    return "";
}

void stop_watching(Session& s) {
    start(s, true);
    page_watching(0, 1);
}

}  // namespace

void record_days(Session& s) {
    s.recorder = std::make_unique<DayRecorder>(*s.driver, s.files);
    s.recorder->clock = local_stamp;
}

void days_after_event(Session& s) {
    if (s.recorder) {
        if (const std::optional<Day> day = s.recorder->take()) page_day(write_day(*day).c_str(), summary_of(*day).c_str());
    }
    if (s.watching && !s.watching->told_end && s.watching->player->finished()) {
        s.watching->told_end = true;
        page_watching(2, int(s.clock.speed));
    }
}

void watching_key(Session& s, int16_t vk) {
    if (vk == kVkEscape || (vk == kVkSpace && s.watching->told_end)) stop_watching(s);
}

}  // namespace mg

using mg::Session;

extern "C" {

// Watches the day of the .mgday file `text` at `speed` (1 to 16) in place of the game: the
// game is started afresh, the day is opened on it and played on the page's clock. Returns
// null, or as JSON why the day cannot be watched, the game going on untouched: a file that
// cannot be read ("kind":"malformed", with its line, 0 for the whole file) or a day played
// with other files than the site's ("kind":"files", with the file that differs).
EMSCRIPTEN_KEEPALIVE const char* mg_watch(Session* s, const char* text, int speed) {
    using namespace mg;
    auto refuse = [s](const char* kind, int line, const std::string& file, const std::string& why) {
        s->reply = std::string("{\"kind\":\"") + kind + "\",\"line\":" + std::to_string(line) + ",\"file\":" + json(file) +
                ",\"why\":" + json(why) + "}";
        return s->reply.c_str();
    };
    auto day = std::make_unique<Watching>();
    try {
        day->day = read_day(text);
    } catch (const ReplayError& e) {
        return refuse("malformed", e.line, "", e.what());
    }
    if (s->failed) return refuse("files", 0, "", "The game's own files could not be read to compare.");
    if (const std::optional<std::string> why = replay_refusal(day->day, s->files))
        return refuse("files", 0, file_named(*why), *why);
    start(*s, false);
    if (s->failed) return refuse("files", 0, "", "The game did not start again.");
    day->player = std::make_unique<DayPlayer>(*s->driver, day->day);
    s->watching = std::move(day);
    const double pace = speed < 1 ? 1 : speed > 16 ? 16 : speed;
    s->clock = PageClock{emscripten_get_now(), game_now(*s), pace};
    s->watching->player->start();
    present(s->canvas, *s->form);
    s->live = true;
    page_watching(1, int(pace));
    days_after_event(*s);
    schedule(*s);
    return nullptr;
}

// The watched day runs at `speed` (1 to 16) from now.
EMSCRIPTEN_KEEPALIVE void mg_watch_speed(Session* s, int speed) {
    if (!s->watching) return;
    mg::set_speed(*s, speed < 1 ? 1 : speed > 16 ? 16 : speed);
}

// The page's stop button: the watching ends, and a fresh game starts on its title.
EMSCRIPTEN_KEEPALIVE void mg_watch_stop(Session* s) {
    if (s->watching) mg::stop_watching(*s);
}

}  // extern "C"
