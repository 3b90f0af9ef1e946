/*
 * Builds a form for tests without reading data files. It uses a data set and sheets generated from
 * indices, fonts from the native platform, a fixed-seed generator, and host hooks that only count
 * into a Recorder. make_form is the entry point and takes its content from test_data and
 * test_sheet. script_rnd can afterwards replace the form's random draws with a scripted sequence.
 */
#include "support/fixture.h"

#include <deque>
#include <memory>

#include "platform/sdl/native.h"
#include "screen/png.h"

namespace mg::test {

namespace {

// Meant for 0 to 15, for example 11 gives U'B'.
char32_t hex(int v) { return char32_t(v < 10 ? U'0' + v : U'A' + (v - 10)); }

// Meant for 0 to 99, for example 7 gives "07".
std::u32string two_digits(int v) { return std::u32string{char32_t(U'0' + v / 10), char32_t(U'0' + v % 10)}; }

}  // namespace

GameData test_data() {
    GameData d;
    for (int i = 0; i < kIngredients; ++i) {
        d.ingredient[size_t(i)].name = U"具材" + two_digits(i);
        d.ingredient[size_t(i)].icon = uint8_t(i);
    }
    for (int k = 0; k < kMenuItems; ++k) {
        MenuItem& m = d.menu[size_t(k)];
        m.name = U"料理" + two_digits(k);
        // For example, k = 3 gives "3ZZZ", and k = 17 gives "12ZZ": hex(1), then hex(2).
        m.recipe = k < 16 ? std::u32string{hex(k), U'Z', U'Z', U'Z'}
                          : std::u32string{hex(k - 16), hex(k - 15), U'Z', U'Z'};
        // The parts list is k in two hex digits, for example k = 26 gives "1A".
        m.parts = std::u32string{hex(k / 16), hex(k % 16)};
    }
    return d;
}

Sheet test_sheet(int w, int h) {
    Sheet s;
    s.w = w;
    s.h = h;
    s.px.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.px[size_t(y) * size_t(w) + size_t(x)] = rgb(x % 256, y % 256, 1 + x / 256 + 2 * (y / 256));
    return s;
}

std::unique_ptr<Form1> make_form(Recorder& rec) {
    auto f = std::make_unique<Form1>();
    // A fixed seed makes every unscripted draw repeat across runs.
    f->rng.seed(20261213);
    static const Platform sys = native_platform();
    f->load_fonts(sys);
    const GameData d = test_data();
    f->st.ingredient = d.ingredient;
    f->st.menu = d.menu;
    // Panel slot i holds ingredient i.
    for (int i = 0; i < kIngredients; ++i) f->st.panel_slot[size_t(i)] = uint8_t(i);
    f->PicGrp[0] = test_sheet(192, 64);
    f->PicGrp[1] = test_sheet(320, 256);
    f->build_cook_grid();
    for (int i = 0; i < 3; ++i) {
        f->LblOrder[size_t(i)].Visible = false;
        f->LblOrder[size_t(i)].Left = 371;
        f->LblOrder[size_t(i)].Top = 82 + 80 * i;
    }
    f->st.best_sales = -99;
    // These hooks capture rec by reference, so the Recorder must outlive the form.
    f->host.refresh = [&rec] { ++rec.refreshes; };
    f->host.beep = [&rec] { ++rec.beeps; };
    f->host.quit = [&rec] { ++rec.quits; };
    f->host.message_box = [&rec](const std::u32string& text, const std::u32string& caption, bool critical) {
        rec.boxes.push_back({text, caption, critical});
    };
    return f;
}

void script_rnd(Form1& form, std::vector<double> values) {
    // The queue is shared, so every copy of the stored lambda pops from the same sequence.
    auto queue = std::make_shared<std::deque<double>>(values.begin(), values.end());
    // The lambda is stored inside this same form, so the raw pointer lives exactly as long as the
    // form does.
    Form1* f = &form;
    form.rnd = [queue, f] {
        if (!queue->empty()) {
            const double v = queue->front();
            queue->pop_front();
            return v;
        }
        // Once the script is used up, draws continue from the form's fixed-seed generator.
        return std::uniform_real_distribution<double>(0.0, 1.0)(f->rng);
    };
}

std::string data_dir() { return std::string(MG_SOURCE_DIR) + "/data"; }

bool write_surface_png(const Screen& screen, const std::string& path) {
    return write_png(path, screen.px.data(), Screen::W, Screen::H);
}

}  // namespace mg::test
