// The four ingredient panels and the tray. Each panel shows four ingredients in a
// diamond (top, right, bottom, left); an arrow key in front of a panel puts the
// ingredient in that direction onto the tray. The tray code lists the tray's
// ingredients as sorted hexadecimal digits padded with "Z", so a dish is known by what
// lies on the tray, whatever the order it was picked in.
#include <algorithm>
#include <utility>

#include "screen/cells.h"
#include "shell/form1.h"

namespace mg {

namespace {

// Where the four boxes of a panel lie, relative to the panel's row offset p * 80.
struct BoxPlace {
    int16_t x, y;
};
constexpr BoxPlace kBoxes[4] = {{34, 68}, {66, 84}, {34, 100}, {2, 84}};  // top, right, bottom, left

constexpr char32_t kHexDigits[] = U"0123456789ABCDEF";

}  // namespace

void Form1::ingredients_panel() {
    // Sixteen swaps, each place with a uniformly chosen place, itself included.
    for (int k = 0; k < 16; ++k) {
        const int r = std::min(15, int(Rnd() * 16));
        std::swap(st.panel_slot[size_t(k)], st.panel_slot[size_t(r)]);
    }

    for (int p = 0; p < 4; ++p) {
        const int16_t py = int16_t(p * 80);
        panelbox(0, int16_t(py + 66), 130, 50);
        ip_led(uint8_t(p), 0);
        for (int i = 0; i < 4; ++i) {
            const int16_t x = kBoxes[i].x;
            const int16_t y = int16_t(kBoxes[i].y + py);
            panelbox(x, y, 62, 14);
            lprint(int16_t(x + 2), int16_t(y + 2),
                   st.ingredient[st.panel_slot[size_t(p * 4 + i)]].name);
        }
    }
}

void Form1::pick_ingredient(int16_t KeyCode) {
    const uint8_t d = stick(KeyCode);
    st.cook_action = d;
    if (d == kDirNone) return;

    const int box = (d - 1) / 2;  // up 0, right 1, down 2, left 3
    const uint8_t c = st.panel_slot[size_t(st.cook_pos[1] * 4 + box)];
    const Ingredient& ing = st.ingredient[c];

    // Label and icon go into the first free slot.
    const int a = st.tray_count * 43;
    lprint(int16_t(a + 204), 43, std::u32string_view(ing.name).substr(0, 3));
    const CellPos icon = icon_cell(ing.icon);
    PicScreen.BitBlt(a + 205, 5, kCell, kCell, PicGrp[1], icon.x, icon.y, Rop::Copy);

    // Insert the digit in front of the first character not less than it, and drop the
    // last "Z".
    const char32_t h = kHexDigits[c & 15];
    std::u32string& code = st.tray_code;
    size_t pos = 0;
    while (pos < code.size() && code[pos] < h) ++pos;
    code.insert(pos, 1, h);
    if (code.size() > 4) code.resize(4);

    ++st.tray_count;
    st.cook_action = kDirNone;  // the cook stays in front of the panel
}

void Form1::erase_tray_slot(int i) {
    const int a = i * 43;
    PicScreen.Box(a + 205, 5, a + 236, 36, kBlack);       // icon
    PicScreen.Box(a + 204, 43, a + 238, 53, kLightGrey);  // label
}

}  // namespace mg
