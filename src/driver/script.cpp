/*
 * Parses script text into events ordered by tick and plays them through a driver. parse_script
 * cuts the text into tokens at blanks, line breaks and '#', and parse_event reads each token as
 * TICK:ACTION with an optional =ARG. ScriptPlayer::step advances virtual time to one tick after
 * another and applies that tick's events. When autoplay is on, the cook's key comes first.
 */
#include "driver/script.h"

#include <algorithm>
#include <charconv>

namespace mg {

ScriptEvent parse_event(std::string_view token) {
    const std::string tok(token);
    const size_t colon = token.find(':');
    // A token with no colon, or with nothing before it such as ":space", is refused.
    if (colon == std::string_view::npos || colon == 0) throw ScriptError("not TICK:ACTION: " + tok);
    ScriptEvent e;
    const char* first = token.data();
    // from_chars must use up every character before the colon, so "30x:space" and "-1:space" are
    // refused.
    const auto [end, ec] = std::from_chars(first, first + colon, e.tick);
    if (ec != std::errc() || end != first + colon) throw ScriptError("bad tick in " + tok);

    std::string_view action = token.substr(colon + 1);
    // Only the first '=' splits the action from its argument: "shot=a=b.png" gives the argument
    // "a=b.png".
    if (const size_t eq = action.find('='); eq != std::string_view::npos) {
        e.arg = std::string(action.substr(eq + 1));
        action = action.substr(0, eq);
    }
    const std::optional<int16_t> key = key_named(action);
    // A key name with an argument is refused, as is "shot" without one.
    if (key && e.arg.empty()) {
        e.kind = ScriptEvent::Key;
        e.key = *key;
    } else if (action == "shot" && !e.arg.empty()) {
        e.kind = ScriptEvent::Shot;
    } else if (action == "auto" && e.arg.empty()) {
        e.kind = ScriptEvent::Auto;
    } else if (action == "manual" && e.arg.empty()) {
        e.kind = ScriptEvent::Manual;
    } else if (action == "end" && e.arg.empty()) {
        e.kind = ScriptEvent::End;
    } else {
        throw ScriptError("unknown action in " + tok);
    }
    return e;
}

std::vector<ScriptEvent> parse_script(std::string_view text) {
    std::vector<ScriptEvent> events;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // A token also stops at '#', so "30:space#x" reads as 30:space followed by a comment.
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else {
            const size_t start = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n' &&
                   text[i] != '#')
                ++i;
            events.push_back(parse_event(text.substr(start, i - start)));
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
    return events;
}

ScriptPlayer::ScriptPlayer(Driver& d, std::vector<ScriptEvent> script) : driver(d), events(std::move(script)) {}

bool ScriptPlayer::done() const { return next >= events.size() || driver.ended; }

void ScriptPlayer::step(const std::function<void(const ScriptEvent&)>& shot) {
    if (done()) return;
    // Time runs to this tick's moment first, so timer events due up to tick × kTickMs fire before
    // the tick's events. For tick 30 that is 3000 ms.
    now = driver.run_until(now, tick * kTickMs);
    if (autoplay)
        if (const auto k = cook.next_key(driver.form)) driver.key(*k);
    // Once the game quits, the rest of this tick's events are left unplayed.
    for (; next < events.size() && events[next].tick == tick && !driver.ended; ++next) {
        const ScriptEvent& e = events[next];
        switch (e.kind) {
            case ScriptEvent::Key: driver.key(e.key); break;
            case ScriptEvent::Shot: if (shot) shot(e); break;
            case ScriptEvent::Auto: autoplay = true; break;
            case ScriptEvent::Manual: autoplay = false; break;
            // End moves past every event so that done() turns true, and the tick is not advanced.
            case ScriptEvent::End: next = events.size(); return;
        }
    }
    ++tick;
}

}  // namespace mg
