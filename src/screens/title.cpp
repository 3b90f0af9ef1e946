// The title screen: the zooming logo, the menu of keys, the best net profit of the run
// and the recipe book that turns a page every five seconds once the logo has grown.
#include "base/codes.h"
#include "screens/screens.h"
#include "shell/form1.h"

namespace mg {

namespace {

// The logo grows from this size by this step every 50 ms until it passes the full size.
constexpr int16_t kLogoStartPoints = 1;
constexpr int16_t kLogoStepPoints = 3;
constexpr int16_t kLogoFullPoints = 72;

constexpr int32_t kPageInterval = 5000;   // ms between pages of the recipe book

}  // namespace

void Form1::title_prepare() {
    st.phase = kPhaseTitle;
    PicScreen.Cls();

    // The logo restarts from its smallest size, centred on the surface's outer width;
    // the label keeps that centre while it grows.
    LblTitle.SetFontSize(kLogoStartPoints);
    LblTitle.Left = (kPicOuterW - LblTitle.Width()) / 2;
    LblTitle.Visible = true;

    PicScreen.ForeColor = palette(15);
    lprint(248, 150, U"開店・・・[スペース]キー");
    lprint(248, 163, U"休暇・・・     [Esc]キー");
    lprint(248, 189, U"最高売上額・・・");

    PicScreen.ForeColor = st.best_sales < 0 ? palette(12) : palette(15);
    lprint(344, 189, splus(U" ", str(st.best_sales), 6) + U"円");
    PicScreen.ForeColor = kBlack;

    TmrTitle.SetInterval(kZoomInterval);
    TmrTitle.Start();
}

void Form1::TmrTitle_Timer() {
    // The timer keeps running behind the results screen; it only works on the title.
    if (st.phase != kPhaseTitle) return;

    if (LblTitle.FontSize < kLogoFullPoints) {
        LblTitle.SetFontSize(int16_t(LblTitle.FontSize + kLogoStepPoints));
        if (LblTitle.FontSize > kLogoFullPoints) {
            // Full size reached: from now on the book turns a page every five seconds,
            // starting with the first item at once.
            TmrTitle.SetInterval(kPageInterval);
            st.book_index = 0;
        }
    }
    if (LblTitle.FontSize > kLogoFullPoints) book_page();
}

// One page of the recipe book: the item's number, its name and one line per
// ingredient of its recipe. The page panel wipes the previous page.
void Form1::book_page() {
    const MenuItem& m = st.menu[st.book_index];

    panelbox(192, 250, 255, 83);
    lprint(400, 252, U"No." + splus(U"0", str(st.book_index), 2) + U"/" + U"26");

    panelbox(194, 264, 251, 14);
    PicScreen.FontBold = true;
    lprint(196, 266, U"< " + m.name + U" >");
    PicScreen.FontBold = false;

    // Each recipe character has its own line; an unused place ("Z") leaves it empty.
    // Any other character, and one missing from a short recipe, reads as ingredient 0.
    for (size_t i = 0; i < 4; ++i) {
        const char32_t ch = i < m.recipe.size() ? m.recipe[i] : U'\0';
        if (ch == U'Z') continue;
        lprint(218, int16_t(281 + 13 * i), U"・" + st.ingredient[hex_value(ch)].name);
    }

    st.book_index = uint8_t((st.book_index + 1) % kMenuItems);
}

}  // namespace mg
