/*
 * Shared fixture for the end-to-end tests: each test gets its own virtual X server, starts the
 * game as a child process with that server's environment plus per-test extras, then drives it by
 * sending keys and polling shots of its window until a predicate holds or time runs out. The
 * helpers build on one another: until polls shots, cook_at and title_shown use until, and
 * open_shop needs title_shown before it presses Space. Shots taken along the way are kept, and
 * TearDown writes them out as PNG files with the game's log. beeps() counts tones in the raw audio
 * that SDL's disk driver writes.
 */
#include "platform/sdl/beep.h"
#include "shell/datafile.h"
#include "fixture.h"

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace e2e {

namespace fs = std::filesystem;

const std::string& game_exe() {
    // MG_E2E_GAME overrides the built-in path; it is read once, on the first call.
    static const std::string exe = std::getenv("MG_E2E_GAME") ? std::getenv("MG_E2E_GAME") : MG_GAME_EXE;
    return exe;
}

mg::Screen area(const Shot& s) {
    mg::Screen out;
    // Copies the game's screen out of the window shot, offset by kArea on both axes, into px row
    // by row (index y * W + x).
    for (int y = 0; y < mg::Screen::H; ++y)
        for (int x = 0; x < mg::Screen::W; ++x) out.px[size_t(y) * mg::Screen::W + size_t(x)] = s.at(kArea + x, kArea + y);
    return out;
}

const mg::Sheet& people() {
    // Loaded once on first use, from the game's data directory.
    static const mg::Sheet sheet = mg::load_sheet(std::string(MG_GAME_DIR) + "/" + mg::kPeopleSheetName);
    return sheet;
}

void GameTest::SetUp() { start_server("1024x768x24"); }

void GameTest::TearDown() {
    // The game is stopped before anything is saved, and whether or not the test failed.
    game.stop();
    // Screenshots for a failed test, or for everyone when asked for.
    const char* dir = std::getenv("MG_E2E_SHOTS");
    // A passing test saves nothing unless MG_E2E_SHOTS is set; when it is set, that directory is
    // used even for failures.
    if (!HasFailure() && dir == nullptr) return;
    const fs::path out = dir ? fs::path(dir) : fs::path(MG_E2E_FAILURE_DIR);
    // The error_code overload keeps a directory that cannot be made from throwing here.
    std::error_code ec;
    fs::create_directories(out, ec);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterised test names contain '/', which would split the file name into directories;
    // files end up as Suite.Test-i-label.png.
    for (char& c : name)
        if (c == '/') c = '_';
    for (size_t i = 0; i < shots.size(); ++i)
        shots[i].second.save_png((out / (name + "-" + std::to_string(i) + "-" + shots[i].first + ".png")).string());
    if (HasFailure()) std::fprintf(stderr, "screenshots in %s; game output:\n%s\n", out.c_str(), game.log().c_str());
}

void GameTest::start_server(const std::string& screen) {
    // Order matters: the old game goes before the server it draws on, and the old server is
    // destroyed before the new one is made.
    game.stop();
    x.reset();
    x = std::make_unique<XServer>(screen);
    ASSERT_TRUE(x->ok() && x->error().empty()) << x->error();
}

int GameTest::run(const std::vector<std::string>& argv, const std::string& log) {
    Process p = spawn(argv, {}, log);
    // A process still running after 60 s is stopped and reported as -1; otherwise its exit status
    // is returned.
    if (!p.wait(60s)) {
        p.stop();
        return -1;
    }
    return *p.status;
}

Env GameTest::beeps_to_file() const {
    // The game's sound goes to sound.raw in the test's temporary directory, which is the file
    // beeps() reads.
    return {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", tmp.path + "/sound.raw"}};
}

int GameTest::beeps() const {
    // The first 32 samples of the beep, as little-endian 16-bit bytes (up to 64 bytes); each
    // occurrence in the file counts as one beep.
    static const std::string onset = [] {
        const std::vector<int16_t> tone = mg::beep_tone();
        std::string bytes;
        for (size_t i = 0; i < 32 && i < tone.size(); ++i) {  // little-endian samples
            bytes.push_back(char(uint16_t(tone[i]) & 0xFF));
            bytes.push_back(char(uint16_t(tone[i]) >> 8));
        }
        return bytes;
    }();
    const auto count = [&](const std::string& sound) {
        int n = 0;
        // The search resumes past a whole match, so one beep is never counted twice.
        for (size_t at = sound.find(onset); at != std::string::npos; at = sound.find(onset, at + onset.size())) ++n;
        return n;
    };
    // The whole file is read again on every call.
    std::ifstream in(tmp.path + "/sound.raw", std::ios::binary);
    std::string sound{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that no longer begins with what was read before was started anew.
    if (sound.compare(0, sound_seen_.size(), sound_seen_) != 0) beeps_before_ += count(sound_seen_);
    sound_seen_ = std::move(sound);
    return beeps_before_ + count(sound_seen_);
}

void GameTest::start_game(const std::string& exe, const Env& extra, const std::vector<std::string>& args) {
    Env env = x->game_env(tmp.path);
    // Extra entries replace the server's entries of the same name.
    for (const auto& [k, v] : extra) env[k] = v;
    std::vector<std::string> argv{exe};
    argv.insert(argv.end(), args.begin(), args.end());
    game = spawn(argv, env, tmp.path + "/game.log");
    ASSERT_GT(game.pid, 0);
}

Window GameTest::start_and_find(const std::string& exe, const Env& extra, std::chrono::milliseconds within) {
    start_game(exe, extra);
    // EXPECT rather than ASSERT: the test goes on, and callers check for a 0 window themselves.
    const Window w = x->wait_window(kWindowName, within);
    EXPECT_NE(w, 0u) << "no window \"" << kWindowName << "\" within " << within.count() << " ms; game output:\n"
                     << game.log();
    return w;
}

void GameTest::keep(const std::string& label, const Shot& s) {
    shots.emplace_back(label, s);
    // At most twelve shots are kept; the oldest is dropped first.
    if (shots.size() > 12) shots.erase(shots.begin());
}

Shot GameTest::snap(Window w, const std::string& label) {
    Shot s = x->shot(w);
    keep(label, s);
    return s;
}

bool GameTest::until(Window w, std::chrono::milliseconds timeout, const std::function<bool(const Shot&)>& pred,
                     Shot& last, const std::string& label) {
    // last always holds the newest shot, even on a timeout, so callers can report what was
    // actually seen; an empty shot never satisfies the predicate.
    const bool ok = eventually(timeout, [&] {
        last = x->shot(w);
        return !last.empty() && pred(last);
    });
    // Kept under its label whether or not the predicate held.
    keep(label, last);
    return ok;
}

::testing::AssertionResult shows_title(const mg::Screen& a, const char32_t* best_sales, mg::Color colour) {
    return mg::test::Expected()
        .text(248, 150, U"開店・・・[スペース]キー", mg::kWhite)
        .text(248, 163, U"休暇・・・     [Esc]キー", mg::kWhite)
        .text(248, 189, U"最高売上額・・・", mg::kWhite)
        .text(344, 189, best_sales, colour)
        .shown_by(a);
}

// The logo counts as grown once more than 2000 light-red pixels lie in the box (120,8)-(520,140).
bool logo_grown(const Shot& s) { return mg::test::count_color(area(s), 120, 8, 520, 140, mg::kLightRed) > 2000; }

::testing::AssertionResult shows_results(const Shot& s) {
    return mg::test::shows_text(area(s), mg::kLightGrey, 271, 129, 378, 140, U"=== 本日の結果 ===");
}

::testing::AssertionResult GameTest::cook_at(Window w, int cx, int cy, int sx, int sy, std::chrono::milliseconds timeout) {
    Shot s;
    if (until(w, timeout, [&](const Shot& shot) { return mg::test::shows_cell(area(shot), cx, cy, people(), sx, sy); }, s,
              "cook at " + std::to_string(cx) + "," + std::to_string(cy)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the cook does not stand at (" << cx << ", " << cy << ") within "
                                         << timeout.count() << " ms";
}

::testing::AssertionResult GameTest::title_shown(Window w) {
    Shot s;
    const auto best = [](const Shot& shot) {
        // The title is recognised only by "   -99円" in light red at (344,189).
        return bool(mg::test::Expected().text(344, 189, U"   -99円", mg::kLightRed).shown_by(area(shot)));
    };
    if (until(w, 3s, best, s, "title")) return ::testing::AssertionSuccess();
    // The check is run again on the last shot, only to obtain its failure message.
    return ::testing::AssertionFailure() << "no title screen: "
                                         << mg::test::Expected().text(344, 189, U"   -99円", mg::kLightRed).shown_by(area(s)).message();
}

::testing::AssertionResult GameTest::title_grown(Window w, Shot& s) {
    if (until(w, 5s, [](const Shot& s) { return logo_grown(s) && shows_title(area(s), U"   -99円", mg::kLightRed); }, s,
              "grown"))
        return ::testing::AssertionSuccess();
    // The message tells a logo that has not grown apart from wrong text.
    if (!logo_grown(s)) return ::testing::AssertionFailure() << "the logo has not grown";
    return shows_title(area(s), U"   -99円", mg::kLightRed);
}

void GameTest::to_panel(Window w) {
    // Precondition: the cook stands in aisle row 1 facing out; a Left must bring him to panel 1,
    // lighting lamp 1 and leaving lamp 0 dark.
    ASSERT_TRUE(cook_at(w, kAisleRow1.x, kAisleRow1.y, kFacingYou.x, kFacingYou.y))
        << "the cook does not stand in the aisle, row 1";
    x->key(w, XK_Left);
    ASSERT_TRUE(cook_at(w, kPanelRow1.x, kPanelRow1.y, kAtPanel.x, kAtPanel.y)) << "the cook did not arrive at the panel";
    const mg::Screen a = area(snap(w, "at panel"));
    EXPECT_EQ(a.Point(lamp(1).x, lamp(1).y), mg::kLightRed) << "the lamp of panel 1 is not lit";
    EXPECT_EQ(a.Point(lamp(0).x, lamp(0).y), mg::kDarkRed) << "the lamp of panel 0 is lit";
}

void GameTest::back_to_aisle(Window w) {
    // Space walks the cook back to aisle row 1, and lamp 1 must then be dark.
    x->key(w, XK_space);
    ASSERT_TRUE(cook_at(w, kAisleRow1.x, kAisleRow1.y, kWalkingBack.x, kWalkingBack.y))
        << "the cook did not walk back into the aisle";
    EXPECT_EQ(area(snap(w, "aisle")).Point(lamp(1).x, lamp(1).y), mg::kDarkRed) << "the lamp of panel 1 is still lit";
}

::testing::AssertionResult GameTest::open_shop(Window w, Shot& s) {
    // Space opens the shop only from the title, so the title is checked first; the shop counts as
    // open once "09" shows in the top-left box.
    if (auto shown = title_shown(w); !shown) return shown;
    x->key(w, XK_space);
    const auto opened = [](const Shot& shot) {
        return mg::test::shows_text(area(shot), mg::kLightGrey, 4, 16, 35, 47, U"09", mg::kBlack, 24);
    };
    if (until(w, 2s, [&](const Shot& shot) { return bool(opened(shot)); }, s, "opened"))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the shop did not open: " << opened(s).message();
}

void GameTest::expect_closes(Window w) {
    // After a close, the game must exit within 2 s with status 0 and leave no window of its name.
    x->close_window(w);
    ASSERT_TRUE(game.wait(2s)) << "the game is still running after its window was closed";
    EXPECT_EQ(*game.status, 0);
    EXPECT_TRUE(x->find_all(kWindowName).empty());
}

std::string GameTest::private_copy() {
    // The executable and its three data files are copied into tmp/game, overwriting earlier
    // copies, so a test can change files there without touching MG_GAME_DIR.
    const fs::path dir = fs::path(tmp.path) / "game";
    fs::create_directories(dir);
    fs::copy_file(MG_GAME_EXE, dir / "moguriko", fs::copy_options::overwrite_existing);
    for (const char* f : {mg::kDataFileName, mg::kPeopleSheetName, mg::kIngredientSheetName})
        fs::copy_file(fs::path(MG_GAME_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
    return dir.string();
}

Window GameTest::failure_box(const std::string& caption, bool& window_seen, std::chrono::milliseconds within) {
    window_seen = false;
    Window box = 0;
    // Polls until a box with the caption appears or the game ends; only the first such box is
    // taken, and window_seen records whether the main window appeared at any point meanwhile.
    eventually(within, [&] {
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        const auto boxes = x->find_all(caption);
        if (!boxes.empty()) box = boxes.front();
        return box != 0 || game.ended();
    });
    if (box == 0) ADD_FAILURE() << "no box \"" << caption << "\"; game output:\n" << game.log();
    return box;
}

Window GameTest::answer_failure_box(const std::string& caption, const std::vector<std::string>& lines,
                                    bool& window_seen) {
    const Window box = failure_box(caption, window_seen, 5s);
    if (box == 0) return 0;
    std::string why;
    Shot shown;
    // Every expected line must show in the same shot of the box; why keeps the reason from the
    // last failed match.
    EXPECT_TRUE(eventually(2s, [&] {
        shown = x->shot(box);
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        for (const std::string& line : lines)
            if (!x->box_shows(shown, line, why)) return false;
        return true;
    })) << why;
    keep("box", shown);
    // Return closes the box, and the game must then end within 3 s; window_seen keeps being
    // updated until it does.
    x->key(box, XK_Return);
    EXPECT_TRUE(eventually(3s, [&] {
        window_seen = window_seen || !x->find_all(kWindowName).empty();
        return game.ended();
    })) << "the game did not end when the box was closed; game output:\n" << game.log();
    return box;
}

}  // namespace e2e
