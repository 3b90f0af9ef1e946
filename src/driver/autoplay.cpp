#include "driver/autoplay.h"

#include <algorithm>
#include <vector>

#include "base/codes.h"

namespace mg {

namespace {

// The ingredients of a tray code or a recipe, in order, the padding left out.
std::vector<int> ingredients_of(const std::u32string& code) {
    std::vector<int> out;
    for (char32_t c : code)
        if (c != U'Z') out.push_back(hex_value(c));
    return out;
}

// What is still missing from `tray` to make `recipe`; nullopt when the tray holds
// something the recipe does not take.
std::optional<std::vector<int>> missing(const std::vector<int>& recipe, std::vector<int> tray) {
    std::vector<int> need;
    for (int v : recipe) {
        const auto it = std::find(tray.begin(), tray.end(), v);
        if (it != tray.end())
            tray.erase(it);
        else
            need.push_back(v);
    }
    if (!tray.empty()) return std::nullopt;
    return need;
}

}  // namespace

std::optional<int16_t> Autoplay::next_key(const Form1& f) {
    const ShopState& st = f.st;
    if (st.phase != kPhaseOpen || st.cook_action != kDirNone) return std::nullopt;
    const int col = st.cook_pos[0], row = st.cook_pos[1];
    if (col == 2) return std::nullopt;  // the counter sends him back by itself
    const std::vector<int> tray = ingredients_of(st.tray_code);

    auto waiting = [&](int s) { return s >= 0 && st.seat[size_t(s)].state == 0; };
    auto recipe_of = [&](int s) { return ingredients_of(st.menu[f.ordered_item(uint8_t(s))].recipe); };
    // Keep cooking for the same seat while its customer waits and the tray fits.
    if (!waiting(target) || !missing(recipe_of(target), tray)) {
        target = -1;
        for (int s = 0; s < 3 && target < 0; ++s)
            if (waiting(s) && missing(recipe_of(s), tray)) target = s;
    }
    // Walking in the aisle to a row, or towards it from a panel.
    auto go_to_row = [&](int r) -> std::optional<int16_t> {
        if (col == 0) return r == row ? std::nullopt : std::optional<int16_t>(kVkSpace);
        if (r < row) return kVkUp;
        if (r > row) return kVkDown;
        return std::nullopt;
    };
    if (target < 0) {
        // Nobody wants what lies on the tray: throw it away; else wait in the aisle.
        if (tray.empty()) return col == 0 ? std::optional<int16_t>(kVkSpace) : std::nullopt;
        if (auto k = go_to_row(3)) return k;
        return col == 0 ? kVkSpace : kVkRight;
    }
    const std::vector<int> need = *missing(recipe_of(target), tray);
    if (need.empty()) {
        if (auto k = go_to_row(target)) return k;
        return col == 0 ? kVkSpace : kVkRight;
    }
    // The panel and the place of the next ingredient.
    const int want = need.front();
    int panel = 0, place = 0;
    for (int i = 0; i < 16; ++i)
        if (st.panel_slot[size_t(i)] == want) panel = i / 4, place = i % 4;
    if (auto k = go_to_row(panel)) return k;
    if (col == 1) return kVkLeft;
    static constexpr int16_t kPlaceKey[4] = {kVkUp, kVkRight, kVkDown, kVkLeft};
    return kPlaceKey[place];
}

}  // namespace mg
