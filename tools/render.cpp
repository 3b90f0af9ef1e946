// render: plays a scripted run of the game without a display and writes PNG pictures of
// the window's client area at given moments. The same seed and script give the same
// pictures on every machine, for bug reports and for the README's screenshots.
//
//   render [--seed N] [--data DIR] [--script FILE] [EVENT...]
//
// Time runs in ticks of 100 ms of virtual time, the beat of the shop's system timer; the
// title timer fires every 50 ms of it, as the real event loop would fire both. An event
// is TICK:ACTION and happens at that tick, after the timer events due then:
//
//   30:space  30:esc  30:left  30:up  30:right  30:down    a key press
//   40:shot=out.png                                         a picture of the client area
//   40:auto   900:manual                                    the autoplaying cook on / off
//   2500:end                                                stop (else after the last event)
//
// The autoplaying cook serves the seated customers their orders: it reads what a waiting
// customer ordered and where the ingredients lie on the panels, walks there, picks them,
// and carries the tray to the counter, one key press per tick while the cook is idle.
// A script file holds the same events separated by blanks or lines; "#" starts a comment.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "screen/compose.h"
#include "screen/png.h"
#include "shell/countdown.h"
#include "shell/form1.h"

#include "autoplay.h"

namespace {

using namespace mg;
using autoplay::Autoplay;

constexpr uint64_t kTickMs = 100;

struct Event {
    uint64_t tick = 0;
    std::string action;  // key name, "shot", "auto", "manual", "end"
    std::string arg;     // the picture's path for "shot"
};

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr,
                 "render: %s\n"
                 "usage: render [--seed N] [--data DIR] [--script FILE] [TICK:ACTION...]\n"
                 "  actions: space esc left up right down shot=FILE.png auto manual end\n",
                 why.c_str());
    std::exit(2);
}

std::optional<int16_t> key_code(const std::string& name) {
    static const std::map<std::string, int16_t> keys = {
        {"space", kKeySpace}, {"esc", kKeyEsc},     {"left", kKeyLeft},
        {"up", kKeyUp},       {"right", kKeyRight}, {"down", kKeyDown},
    };
    const auto it = keys.find(name);
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

Event parse_event(const std::string& token) {
    const size_t colon = token.find(':');
    if (colon == std::string::npos || colon == 0) usage("not TICK:ACTION: " + token);
    Event e;
    try {
        size_t used = 0;
        e.tick = std::stoull(token.substr(0, colon), &used);
        if (used != colon) throw std::invalid_argument("tick");
    } catch (const std::exception&) {
        usage("bad tick in " + token);
    }
    std::string action = token.substr(colon + 1);
    const size_t eq = action.find('=');
    if (eq != std::string::npos) {
        e.arg = action.substr(eq + 1);
        action = action.substr(0, eq);
    }
    e.action = action;
    const bool known = key_code(action) || action == "auto" || action == "manual" || action == "end" ||
                       (action == "shot" && !e.arg.empty());
    if (!known) usage("unknown action in " + token);
    return e;
}

// The directory that holds this program: the data files lie beside it in the build.
std::string own_dir() {
    std::vector<char> buf(4096);
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    std::string path(buf.data(), size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// ---- the run ---------------------------------------------------------------------------------

struct Run {
    Form1 form;
    Countdown title_countdown;
    Countdown system_countdown;
    uint64_t now = 0;  // virtual milliseconds
    bool quit = false;

    // Fires the timer events due up to `until`, earliest first, as the event loop does.
    void advance(uint64_t until) {
        while (!quit) {
            const uint64_t title_due = title_countdown.sync(form.TmrTitle, now);
            const uint64_t system_due = system_countdown.sync(form.TmrSystem, now);
            const uint64_t due = std::min(title_due, system_due);
            if (due > until) break;
            now = due;
            if (title_due <= system_due) {
                if (title_countdown.take(form.TmrTitle, now)) form.TmrTitle_Timer();
            } else if (system_countdown.take(form.TmrSystem, now)) {
                form.TmrSystem_Timer();
            }
        }
        now = until;
    }

    bool shot(const std::string& path) {
        std::vector<Color> px;
        compose_client(form, px);
        return write_png(path, px.data(), kClientW, kClientH);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::optional<uint64_t> seed;
    std::string dir = own_dir();
    std::vector<Event> events;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--seed") {
            try {
                seed = std::stoull(value());
            } catch (const std::exception&) {
                usage("bad seed");
            }
        } else if (a == "--data") {
            dir = value();
        } else if (a == "--script") {
            const std::string path = value();
            std::ifstream in(path);
            if (!in) usage("cannot read " + path);
            std::string line;
            while (std::getline(in, line)) {
                line = line.substr(0, line.find('#'));
                std::istringstream words(line);
                std::string w;
                while (words >> w) events.push_back(parse_event(w));
            }
        } else if (a == "-h" || a == "--help") {
            usage("plays a scripted run and writes pictures");
        } else {
            events.push_back(parse_event(a));
        }
    }
    if (events.empty()) usage("nothing to do");
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });

    auto run = std::make_unique<Run>();
    Form1& form = run->form;
    form.host.refresh = [] {};
    form.host.beep = [] {};
    form.host.message_box = [](const std::u32string& text, const std::u32string& caption, bool) {
        std::fprintf(stderr, "render: message box \"%s\": %s\n", utf8(caption).c_str(), utf8(text).c_str());
    };
    form.host.quit = [&run] { run->quit = true; };
    try {
        form.Form_Load(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render: the game cannot start: %s\n", e.what());
        return 1;
    }
    // Start-up seeds from the time of day; a given seed makes the run repeatable.
    if (seed) form.rng.seed(*seed);

    Autoplay cook;
    bool autoplay = false;
    int status = 0;
    uint64_t tick = 0;
    size_t next = 0;
    while (next < events.size() && !run->quit) {
        run->advance(tick * kTickMs);
        if (autoplay)
            if (const auto k = cook.next_key(form)) form.Form_KeyDown(*k);
        for (; next < events.size() && events[next].tick == tick && !run->quit; ++next) {
            const Event& e = events[next];
            if (const auto k = key_code(e.action)) {
                form.Form_KeyDown(*k);
            } else if (e.action == "shot") {
                if (run->shot(e.arg)) {
                    std::printf("%s: tick %llu, %02d:%02d, phase %d, sales %d\n", e.arg.c_str(),
                                static_cast<unsigned long long>(tick), form.st.clock_hour,
                                form.st.clock_tick * 60 / 150, form.st.phase, form.st.sales);
                } else {
                    std::fprintf(stderr, "render: cannot write %s\n", e.arg.c_str());
                    status = 1;
                }
            } else if (e.action == "auto") {
                autoplay = true;
            } else if (e.action == "manual") {
                autoplay = false;
            } else if (e.action == "end") {
                next = events.size();
                break;
            }
        }
        ++tick;
    }
    return status;
}
