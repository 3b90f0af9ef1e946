// render: plays a scripted run of the game without a display and writes PNG pictures of
// the window's client area at given moments. The same seed and script give the same
// pictures on every machine, for bug reports and for the README's screenshots.
//
//   render [--seed N] [--data DIR] [--script FILE] [EVENT...]
//
// The script's events are those of src/driver/script.h, TICK:ACTION on a clock of
// 100 ms ticks (the title timer fires every 50 ms of it, as the real event loop would
// fire both):
//
//   30:space  30:esc  30:left  30:up  30:right  30:down    a key press
//   40:shot=out.png                                         a picture of the client area
//   40:auto   900:manual                                    the autoplaying cook on / off
//   2500:end                                                stop (else after the last event)
//
// A script file holds the same events separated by blanks or lines; "#" starts a comment.
//
//   render [--data DIR] --keep FILE.mgday [EVENT...]
//
// also keeps the first day the script plays to its results screen as a replay file, and
//
//   render [--data DIR] --day FILE.mgday [--shot FILE.png]
//
// plays a kept day without a window, says the verdict in one line and pictures its results
// screen. The exit status is the verdict's, as the game's --verify gives it: 0 the same
// outcome, 1 another, 2 refused, 3 unreadable, 4 the game cannot start.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/startup_error.h"
#include "days/digest.h"
#include "days/recorder.h"
#include "days/replay.h"
#include "days/verify.h"
#include "driver/compose.h"
#include "driver/driver.h"
#include "driver/headless.h"
#include "driver/script.h"
#include "platform/native/native.h"
#include "screen/png.h"
#include "shell/form1.h"
#include "shop/rules.h"

namespace {

using namespace mg;

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr,
                 "render: %s\n"
                 "usage: render [--seed N] [--data DIR] [--script FILE] [--keep FILE.mgday] [TICK:ACTION...]\n"
                 "       render [--data DIR] --day FILE.mgday [--shot FILE.png]\n"
                 "  actions: space esc left up right down shot=FILE.png auto manual end\n",
                 why.c_str());
    std::exit(2);
}

bool shot(const Form1& form, const std::string& path) {
    std::vector<Color> px;
    compose_client(form, px);
    return write_png(path, px.data(), kClientW, kClientH);
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) usage("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game started from the files in `dir`, with their digests as it read them.
std::unique_ptr<Headless> start_game(const std::string& dir, uint64_t seed, FileDigests& files) {
    const Platform sys = native_platform();
    return std::make_unique<Headless>(read_game_files(dir, sys.decode_sjis, digesting(files)), sys, seed);
}

// Plays the kept day in `path` on a game started from `dir`; pictures its results in `png`.
int play_day(const std::string& dir, const std::string& path, const std::string& png) {
    std::string bytes;
    try {
        bytes = read_file(path, "replay");
    } catch (const StartupError& e) {
        const ReplayVerdict v = unreadable(e.what());
        std::fprintf(stderr, "render: %s\n", v.message().c_str());
        return exit_status(v);
    }
    std::unique_ptr<Headless> game;
    FileDigests files;
    try {
        game = start_game(dir, 0, files);
    } catch (const std::exception& e) {
        const ReplayVerdict v = no_game(e.what());
        std::fprintf(stderr, "render: %s\n", v.message().c_str());
        return exit_status(v);
    }
    const ReplayVerdict v = verify_replay(*game->f, bytes, files);
    std::fprintf(v.kind <= ReplayVerdict::Differs ? stdout : stderr, "%s\n", v.message().c_str());
    if (!png.empty() && !shot(*game->f, png)) {
        std::fprintf(stderr, "render: cannot write %s\n", png.c_str());
        return 1;
    }
    return exit_status(v);
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<uint64_t> seed;
    std::string dir;
    program_dir(dir);
    std::string script, keep, day, day_shot;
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
        } else if (a == "--keep") {
            keep = value();
        } else if (a == "--day") {
            day = value();
        } else if (a == "--shot") {
            day_shot = value();
        } else if (a == "--script") {
            script += read_text(value()) + "\n";
        } else if (a == "-h" || a == "--help") {
            usage("plays a scripted run and writes pictures");
        } else {
            script += a + "\n";
        }
    }
    if (!day.empty()) {
        if (!script.empty() || !keep.empty()) usage("--day plays a kept day: no script with it");
        return play_day(dir, day, day_shot);
    }
    if (!day_shot.empty()) usage("--shot goes with --day");
    std::vector<ScriptEvent> events;
    try {
        events = parse_script(script);
    } catch (const ScriptError& e) {
        usage(e.what());
    }
    if (events.empty()) usage("nothing to do");

    // Without a seed the run is seeded from the time of day, as the game is.
    const uint64_t start_seed = seed ? *seed : seed_from_time();
    std::unique_ptr<Headless> game;
    FileDigests files;
    try {
        game = start_game(dir, start_seed, files);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render: the game cannot start: %s\n", e.what());
        return 1;
    }
    Form1* form = game->f.get();

    std::unique_ptr<DayRecorder> recorder;
    if (!keep.empty()) recorder = std::make_unique<DayRecorder>(game->driver, files);
    std::optional<Day> kept;

    int status = 0;
    ScriptPlayer player(game->driver, std::move(events));
    while (!player.done()) {
        player.step([&](const ScriptEvent& e) {
            const ShopState& st = form->st;
            if (shot(*form, e.arg)) {
                std::printf("%s: tick %llu, %02d:%02d, phase %d, sales %d\n", e.arg.c_str(),
                            static_cast<unsigned long long>(e.tick), st.clock_hour, st.clock_tick * 60 / kTicksPerHour,
                            st.phase, st.sales);
            } else {
                std::fprintf(stderr, "render: cannot write %s\n", e.arg.c_str());
                status = 1;
            }
        });
        if (recorder && !kept) kept = recorder->take();
    }
    if (recorder && !kept) {
        std::fprintf(stderr, "render: the script played no day to its results screen: nothing kept\n");
        status = 1;
    } else if (recorder) {
        std::ofstream out(keep, std::ios::binary);
        if (!(out << write_day(*kept)) || !out.flush()) {
            std::fprintf(stderr, "render: cannot write %s\n", keep.c_str());
            status = 1;
        }
    }
    for (const HostLog::Box& box : game->log.boxes)
        std::fprintf(stderr, "render: message box \"%s\": %s\n", utf8(box.caption).c_str(), utf8(box.text).c_str());
    return status;
}
