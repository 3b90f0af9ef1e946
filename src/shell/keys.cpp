// The key dispatch: what a key means depends on the phase and, during the day, on
// where the cook stands.
#include "shell/form1.h"

namespace mg {

void Form1::Form_KeyDown(int16_t KeyCode) {
    switch (st.phase) {
        case kPhaseOpen: {
            if (st.cook_action != kDirNone) return;  // a walk is pending or under way
            const uint8_t column = st.cook_pos[0], row = st.cook_pos[1];
            if (column == 0) {
                if (KeyCode == kVkSpace) {
                    ip_led(row, 0);
                    st.cook_action = kDirRight;
                    return;
                }
                if (st.tray_count >= 4) return;
                pick_ingredient(KeyCode);
            } else if (column == 1) {
                st.cook_action = stick(KeyCode);
            }
            // At the counter column the cook is moved by the counter alone.
            return;
        }
        case kPhaseTitle:
            if (KeyCode == kVkSpace) {
                Open_prepare();
            } else if (KeyCode == kVkEscape) {
                if (host.message_box) host.message_box(U"またね。", U"休暇", false);
                if (host.quit) host.quit();
            }
            return;
        default:
            if (KeyCode == kVkSpace) title_prepare();
            return;
    }
}

}  // namespace mg
