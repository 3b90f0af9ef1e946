#include "platform/web/days.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <optional>
#include <string>

#include "base/vkeys.h"
#include "days/replay.h"
#include "days/verify.h"
#include "shell/datafile.h"

namespace mg {

namespace {

// What the page does with days (page/days.js): keeps a day's file with what its list shows
// of it; hears that a day is being watched (1), that its results screen is up (2), or that
// the watching is over (0).
EM_JS(void, page_day, (const char* text, const char* summary), {
    Module.onDay(UTF8ToString(text), JSON.parse(UTF8ToString(summary)));
});
EM_JS(void, page_watching, (int state, const char* verdict),
      { Module.onWatching(state, verdict ? JSON.parse(UTF8ToString(verdict)) : null); });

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

// A verdict as JSON for the page: its kind and reason as named in days/verify.h, the line,
// the file or the figure it concerns, and the line in English.
std::string verdict_json(const ReplayVerdict& v) {
    return std::string("{\"kind\":") + json(kind_name(v.kind)) + ",\"reason\":" + json(reason_name(v.reason)) +
           ",\"line\":" + std::to_string(v.line) + ",\"file\":" + json(v.file) + ",\"field\":" + json(v.field) +
           ",\"why\":" + json(v.message()) + "}";
}

void stop_watching(Session& s) {
    start(s, true);
    page_watching(0, nullptr);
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
        page_watching(2, verdict_json(played_verdict(s.watching->day, *s.watching->player)).c_str());
    }
}

void watching_key(Session& s, int16_t vk) {
    if (vk == kVkEscape || (vk == kVkSpace && s.watching->told_end)) stop_watching(s);
}

}  // namespace mg

using mg::Session;

extern "C" {

// Watches the day of the .mgday file `text` at `speed` (within 1 to Pace::kMaxSpeed) in place
// of the game: the game is started afresh, the day is opened on it and played on the page's
// clock. Returns null, or as JSON the verdict that refuses it (verdict_json), the game going
// on untouched: "refused" for a file that is not a day ("malformed", with its line, 0 for the
// whole file) or a day played with other files than the site's ("file", naming it),
// "no-game" when the game could not start again to play it.
EMSCRIPTEN_KEEPALIVE const char* mg_watch(Session* s, const char* text, int speed) {
    using namespace mg;
    auto refuse = [s](const ReplayVerdict& v) {
        s->reply = verdict_json(v);
        return s->reply.c_str();
    };
    if (s->failed) return refuse(no_game("the game's own files could not be read"));
    OpenedReplay opened = open_replay(text, s->files);
    if (!opened.day) return refuse(opened.refusal);
    auto day = std::make_unique<Watching>();
    day->day = std::move(*opened.day);
    start(*s, false);
    if (s->failed) return refuse(no_game("the game did not start again"));
    day->player = std::make_unique<DayPlayer>(*s->driver, day->day);
    s->watching = std::move(day);
    const uint64_t pace = Pace::watching_speed(speed);
    s->clock = Pace{page_now(), pace, game_now(*s)};
    s->watching->player->start();
    present(s->canvas, *s->form);
    s->live = true;
    page_watching(1, nullptr);
    days_after_event(*s);
    schedule(*s);
    return nullptr;
}

// The watched day runs at `speed` (within 1 to Pace::kMaxSpeed) from now.
EMSCRIPTEN_KEEPALIVE void mg_watch_speed(Session* s, int speed) {
    if (!s->watching) return;
    mg::set_speed(*s, mg::Pace::watching_speed(speed));
}

// The fastest a day may be watched, for the page's buttons of speeds.
EMSCRIPTEN_KEEPALIVE int mg_watch_top_speed() { return int(mg::Pace::kMaxSpeed); }

// The page's stop button: the watching ends, and a fresh game starts on its title.
EMSCRIPTEN_KEEPALIVE void mg_watch_stop(Session* s) {
    if (s->watching) mg::stop_watching(*s);
}

}  // extern "C"
