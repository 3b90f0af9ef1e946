// soak: plays shop day after shop day through the driver that runs the game under every
// front-end, with keys at random moments (arrows, Space, Esc and junk codes, in bursts,
// held-key repeats and long silences, mixed with the autoplaying cook's keys), and checks
// the shop record after every event. The title and the results screen lie between the
// days; the driver fires the two timers on a simulated clock, so a day takes no real
// time.
//
//   soak [--days N] [--seed S] [--data DIR] [--rss-at D,D,...] [--verbose]
//
// --days    days to play to their results screen (default 50)
// --seed    seed of the keys and of the game's random numbers (default 1)
// --data    directory with mg-im.dat and the two sheets (default: the program's own)
// --rss-at  print the peak resident set size after these days (e.g. 10,200)
//
// Exit status 0 when every check held, 1 at the first violation (with a report of
// the state and of the last events), 2 when the game cannot start or the arguments are
// wrong.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/startup_error.h"
#include "driver/autoplay.h"
#include "driver/driver.h"
#include "driver/headless.h"
#include "driver/shop_checks.h"
#include "platform/native/native.h"
#include "shell/datafile.h"
#include "shell/form1.h"

namespace {

using namespace mg;

struct Options {
    int days = 50;
    uint64_t seed = 1;
    std::string data;
    std::vector<int> rss_at;
    bool verbose = false;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr, "soak: %s\nusage: soak [--days N] [--seed S] [--data DIR] [--rss-at D,D,...] [--verbose]\n",
                 why);
    std::exit(2);
}

Options parse_args(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        try {
            if (a == "--days") {
                o.days = std::stoi(value());
                if (o.days < 1) usage("--days must be 1 or more");
            } else if (a == "--seed") {
                o.seed = std::stoull(value());
            } else if (a == "--data") {
                o.data = value();
            } else if (a == "--rss-at") {
                std::stringstream ss(value());
                for (std::string d; std::getline(ss, d, ',');) o.rss_at.push_back(std::stoi(d));
            } else if (a == "--verbose") {
                o.verbose = true;
            } else {
                usage(("unknown argument " + a).c_str());
            }
        } catch (const std::logic_error&) {
            usage(("bad number in " + a).c_str());
        }
    }
    return o;
}

long peak_rss_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class Soak {
public:
    Soak(const Options& o, Headless& game) : opt_(o), game_(game), keys_(o.seed) {}

    int run();

private:
    // ---- the game and its platform ---------------------------------------------------
    const Options& opt_;
    Headless& game_;
    Form1& f_ = *game_.f;
    Driver& driver_ = game_.driver;
    Autoplay cook_;
    int64_t now_ = 0;  // ms of simulated time
    int quits_ = 0;    // quits seen so far
    size_t boxes_ = 0;  // message boxes seen so far

    // ---- the keys ----------------------------------------------------------------------
    std::mt19937_64 keys_;
    int64_t next_key_ = 0;
    int burst_left_ = 0;
    int repeat_left_ = 0;
    int16_t repeat_key_ = 0;
    double smart_ = 0;  // share of keys from the autoplaying cook this day

    // ---- what the checks follow ----------------------------------------------------------
    ShopChecks checks_;
    int64_t day_started_ = 0;
    uint8_t last_phase_ = 0;
    long ticks_ = 0, keys_sent_ = 0, served_ = 0;
    std::array<long, 4> endings_{};  // by phase
    // What the days went through, counted in ticks: reactions 1..5 by code, a full
    // line, each reputation level.
    std::array<long, 6> reaction_ticks_{};
    std::array<long, 6> rep_ticks_{};
    long full_line_ticks_ = 0;
    std::deque<std::string> log_;

    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(keys_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(keys_); }

    int16_t pick_key();
    int64_t key_gap();
    void event(const std::string& what);
    [[noreturn]] void violation(const std::string& what);
    void check(const std::string& what, bool sys_was_enabled, uint8_t phase_before);
    std::string state_dump() const;
};

int16_t Soak::pick_key() {
    if (repeat_left_ > 0) {
        --repeat_left_;
        return repeat_key_;
    }
    if (smart_ > 0 && uniform() < smart_)
        if (const auto k = cook_.next_key(f_)) return *k;
    const double r = uniform();
    if (r < 0.50) return int16_t(between(kVkLeft, kVkDown));
    if (r < 0.68) return kVkSpace;
    if (r < 0.72) return kVkEscape;
    // Junk: any other key code, the extremes of the range and the neighbours of the
    // arrow codes.
    static const int16_t odd[] = {INT16_MIN, -1, 0, 1, 13, 35, 36, 41, 127, 255, 256, 1000, INT16_MAX};
    if (uniform() < 0.3) return odd[between(0, int(std::size(odd)) - 1)];
    return int16_t(between(0, 255));
}

// Time until the next key: mostly a human rhythm, sometimes a burst of keys a few ms
// apart, a key held down and repeating, or a long silence.
int64_t Soak::key_gap() {
    if (repeat_left_ > 0) return 33;
    if (burst_left_ > 0) {
        --burst_left_;
        return between(0, 40);
    }
    const double r = uniform();
    if (r < 0.04) return between(2000, 40000);  // silence
    if (r < 0.10) {
        burst_left_ = between(3, 30);
        return between(0, 40);
    }
    if (r < 0.13) {
        repeat_left_ = between(5, 60);  // a key held down: the keyboard repeats it
        repeat_key_ = pick_key();
        return 500;
    }
    return smart_ > 0.8 ? between(60, 400) : between(60, 1500);
}

void Soak::event(const std::string& what) {
    log_.push_back("t=" + std::to_string(now_) + "ms " + what);
    if (log_.size() > 40) log_.pop_front();
}

std::string Soak::state_dump() const {
    const ShopState& s = f_.st;
    std::ostringstream o;
    o << "  phase " << int(s.phase) << ", clock " << int(s.clock_hour) << ":" << int(s.clock_tick)
      << ", TmrSystem " << (f_.TmrSystem.Enabled ? "on" : "off") << ", TmrTitle "
      << (f_.TmrTitle.Enabled ? "on" : "off") << " " << f_.TmrTitle.Interval << "ms\n";
    o << "  cook at column " << int(s.cook_pos[0]) << " row " << int(s.cook_pos[1]) << ", action "
      << int(s.cook_action) << ", walking " << s.walking << ", counter_mode " << int(s.counter_mode) << "\n";
    o << "  tray " << utf8(s.tray_code) << " count " << int(s.tray_count) << ", sales " << s.sales << ", waste "
      << s.waste_count << ", best " << s.best_sales << "\n";
    o << "  line " << s.queue_len << " [";
    for (size_t k = 0; k < s.queue_mood.size(); ++k) o << (k ? " " : "") << int(s.queue_mood[k]);
    o << "], reputation " << s.rep_level << "\n";
    for (size_t i = 0; i < 3; ++i) {
        const Seat& t = s.seat[i];
        o << "  seat " << i << ": state " << int(t.state) << ", price " << t.price << ", patience "
          << int(t.patience) << ", wait_tick " << int(t.wait_tick) << ", scroll " << int(t.scroll) << ", order "
          << utf8(t.text[1]) << "\n";
    }
    return o.str();
}

void Soak::violation(const std::string& what) {
    std::fprintf(stderr, "soak: VIOLATION on day %d (seed %llu): %s\n", checks_.opened,
                 static_cast<unsigned long long>(opt_.seed), what.c_str());
    std::fprintf(stderr, "state after the event:\n%s", state_dump().c_str());
    std::fprintf(stderr, "last events:\n");
    for (const auto& e : log_) std::fprintf(stderr, "  %s\n", e.c_str());
    std::exit(1);
}

// The checks after every event (driver/shop_checks.h). `what` names the event; the timer
// and the phase as they were before it tell which transitions it made.
void Soak::check(const std::string& what, bool sys_was_enabled, uint8_t phase_before) {
    const int opened = checks_.opened;
    const std::string broken = checks_.after_event(f_, sys_was_enabled, phase_before);
    if (checks_.opened != opened) {
        // A new day: its share of planned keys.
        day_started_ = now_;
        smart_ = std::array<double, 4>{0.0, 0.5, 0.9, 0.97}[size_t(between(0, 3))];
    }
    if (!broken.empty()) violation(broken + " (after " + what + ")");
}

int Soak::run() {
    check("start-up", false, kPhaseTitle);
    last_phase_ = f_.st.phase;

    size_t rss_next = 0;
    std::vector<int> rss_at = opt_.rss_at;
    std::sort(rss_at.begin(), rss_at.end());
    next_key_ = key_gap();
    while (checks_.results < opt_.days) {
        // The earliest of the next timer event and the next key; a timer first on a tie.
        const uint64_t due = driver_.next_due(uint64_t(now_));
        const bool timer = due <= uint64_t(next_key_);
        now_ = timer ? int64_t(due) : next_key_;
        const bool sys_was = f_.TmrSystem.Enabled;
        const uint8_t phase_before = f_.st.phase;
        std::string what;
        if (timer) {
            const int32_t before = f_.st.sales;
            const Fired fired = driver_.fire_due(uint64_t(now_));
            if (fired == Fired::System) {
                if (phase_before != kPhaseOpen) violation("TmrSystem fires in phase " + std::to_string(phase_before));
                if (f_.st.sales != before && f_.st.phase == kPhaseOpen) ++served_;
                for (const Seat& seat : f_.st.seat)
                    if (seat.state >= 1 && seat.state <= 5) ++reaction_ticks_[seat.state];
                if (f_.st.rep_level >= 1 && f_.st.rep_level <= 5) ++rep_ticks_[size_t(f_.st.rep_level)];
                if (f_.st.queue_len == 10) ++full_line_ticks_;
                ++ticks_;
                // Ticks are not logged one by one; the clock in the state dump places them.
                what = "TmrSystem tick";
            } else if (fired == Fired::Title) {
                what = "TmrTitle tick";
            } else {
                violation("the driver named a timer due that did not fire");
            }
        } else {
            const int16_t key = pick_key();
            event("key " + std::to_string(key) + " in phase " + std::to_string(f_.st.phase) + " at column " +
                  std::to_string(f_.st.cook_pos[0]) + " row " + std::to_string(f_.st.cook_pos[1]) + " tray " +
                  utf8(f_.st.tray_code));
            driver_.key(key);
            ++keys_sent_;
            next_key_ = now_ + key_gap();
            what = "key " + std::to_string(key);
        }
        for (; boxes_ < game_.log.boxes.size(); ++boxes_)
            event("message box " + utf8(game_.log.boxes[boxes_].caption) + ": " + utf8(game_.log.boxes[boxes_].text));
        if (game_.log.quits > quits_) {
            // The farewell ends the driver as it ends the program; the soak plays on.
            quits_ = game_.log.quits;
            driver_.ended = false;
            event("quit requested (the soak goes on)");
        }
        if (f_.st.phase != phase_before) event(what + ": phase " + std::to_string(phase_before) + " -> " + std::to_string(f_.st.phase));
        check(what, sys_was, phase_before);
        if (checks_.opened > 0 && f_.st.phase == kPhaseOpen && now_ - day_started_ > 4 * 3600 * 1000)
            violation("the day has run for four hours of real time without closing");

        if (sys_was && !f_.TmrSystem.Enabled) {
            ++endings_[f_.st.phase];
            if (opt_.verbose)
                std::printf("day %d: %s, net profit %d, waste %d, %ld sales so far, planned keys %.0f%%\n", checks_.results,
                            f_.st.phase == kPhaseClosing ? "closing time" : "abandoned", f_.st.sales, f_.st.waste_count,
                            served_, smart_ * 100);
            while (rss_next < rss_at.size() && rss_at[rss_next] <= checks_.results) {
                std::printf("peak RSS after %d days: %ld KB\n", checks_.results, peak_rss_kb());
                ++rss_next;
            }
        }
    }
    std::printf(
        "soak: %d days played (%ld closing time, %ld abandoned), no violation; %ld ticks, %ld keys, %ld sales, "
        "%d beeps, %d quit requests; %.1f hours of play; peak RSS %ld KB\n",
        checks_.results, endings_[kPhaseClosing], endings_[kPhaseAbandoned], ticks_, keys_sent_, served_, game_.log.beeps, quits_,
        double(now_) / 3.6e6, peak_rss_kb());
    std::printf("seat-ticks of reactions 1-5: %ld %ld %ld %ld %ld; ticks at reputation 1-5: %ld %ld %ld %ld %ld; "
                "ticks with a full line: %ld\n",
                reaction_ticks_[1], reaction_ticks_[2], reaction_ticks_[3], reaction_ticks_[4], reaction_ticks_[5],
                rep_ticks_[1], rep_ticks_[2], rep_ticks_[3], rep_ticks_[4], rep_ticks_[5], full_line_ticks_);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse_args(argc, argv);
    std::unique_ptr<Headless> game;
    try {
        std::string dir = o.data;
        if (dir.empty()) program_dir(dir);
        const Platform sys = native_platform();
        // The seed replays the game's random numbers as well as the keys.
        game = std::make_unique<Headless>(read_game_files(dir, sys.decode_sjis), sys,
                                          o.seed * 0x9E3779B97F4A7C15ull + 1);
    } catch (const StartupError& e) {
        std::fprintf(stderr, "soak: the game cannot start: %s\n", e.what());
        return 2;
    }
    Soak soak(o, *game);
    return soak.run();
}
