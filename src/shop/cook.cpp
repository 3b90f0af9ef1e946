// The cook's walk: one place of the grid at a time, 8 pixels a tick, with a four-frame
// walking animation. Arriving tells the rest of the shop where he now stands.
#include "shell/form1.h"

namespace mg {

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// Walking cells by animation frame: the picture swings through frames 0, 1, 2, 1.
constexpr int kFrameX[4] = {0, 32, 64, 32};

}  // namespace

uint8_t Form1::stick(int16_t KeyCode) {
    // Left, Up, Right, Down are 37 to 40.
    static constexpr char kCodes[] = "7135";
    if (KeyCode < kVkLeft || KeyCode > kVkDown) return kDirNone;
    return uint8_t(kCodes[KeyCode - kVkLeft] - '0');
}

bool Form1::walk_step() {
    if (st.cook_action == kDirNone) return true;
    const auto grid_x = [this](int col, int row) { return st.cook_grid[0][row][col]; };
    const auto grid_y = [this](int col, int row) { return st.cook_grid[1][row][col]; };

    if (st.walking == 0) {
        const int col = st.cook_pos[0];
        const int row = st.cook_pos[1];
        st.cook_x = grid_x(col, row);
        st.cook_y = grid_y(col, row);
        int tcol = col;
        int trow = row;
        switch (st.cook_action) {
            case kDirLeft: --tcol; break;
            case kDirRight: ++tcol; break;
            case kDirUp: --trow; break;
            case kDirDown: ++trow; break;
            default: break;
        }
        st.cook_target[0] = int16_t(tcol);
        st.cook_target[1] = int16_t(trow);
        if (tcol < 0 || tcol > 2 || trow < 0 || trow > 3) {
            if (host.beep) host.beep();
            st.cook_action = kDirNone;
            return false;
        }
        st.step_x = int16_t(8 * sign(grid_x(tcol, trow) - st.cook_x));
        st.step_y = int16_t(8 * sign(grid_y(tcol, trow) - st.cook_y));
        st.walking = -1;
    }

    PicScreen.Box(st.cook_x, st.cook_y, st.cook_x + 31, st.cook_y + 31, kBlack);
    st.cook_x = int16_t(st.cook_x + st.step_x);
    st.cook_y = int16_t(st.cook_y + st.step_y);
    st.anim_frame = uint8_t((st.anim_frame + 1) % 4);

    const int tcol = st.cook_target[0];
    const int trow = st.cook_target[1];
    if (st.cook_x == grid_x(tcol, trow) && st.cook_y == grid_y(tcol, trow)) {
        st.walking = 0;
        st.cook_pos[0] = uint8_t(tcol);
        st.cook_pos[1] = uint8_t(trow);
        st.anim_frame = st.step_y != 0 ? 1 : 0;
        st.cook_action = kDirNone;
        if (tcol == 0) ip_led(uint8_t(trow), -1);  // in front of the panel: its lamp lights
        if (tcol == 2)
            st.counter_mode = trow <= 2 ? 1 : 2;  // serve at a seat, or dump at the trash can
        else
            st.counter_mode = 0;
    }

    int cell_x = kFrameX[st.anim_frame];
    int cell_y = 0;
    if (st.step_x < 0)
        cell_x += 96;
    else if (st.step_x == 0)
        cell_y = 32;
    PicScreen.BitBlt(st.cook_x, st.cook_y, 32, 32, PicGrp[0], cell_x, cell_y, Rop::Copy);
    refresh();
    return true;
}

}  // namespace mg
