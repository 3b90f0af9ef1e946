// The waiting line and the shop's reputation. Up to ten customers wait for a seat, each
// with an impatience from 0 (calm) to 15 (fed up, gone); the reputation, 1 to 5,
// decides every half hour how many arrive or give up.
#include <algorithm>

#include "shell/form1.h"
#include "shop/rules.h"

namespace mg {

namespace {

constexpr uint8_t kFedUp = 15;

// The reputation bar's cells, dim red up to bright green.
constexpr int kRepColours[5] = {4, 12, 14, 2, 10};

}  // namespace

void Form1::reputation(int16_t Vl) {
    st.rep_level = int16_t(std::clamp(st.rep_level + Vl, 1, 5));
    for (int i = 0; i < 5; ++i) {
        const Color c = i < st.rep_level ? palette(kRepColours[i]) : kBlack;
        PicScreen.Box(499 + 17 * i, 198, 514 + 17 * i, 205, c);
    }
}

void Form1::wTurn(int16_t Idd) {
    st.queue_len = int16_t(std::clamp(st.queue_len + Idd, 0, int(kLineMax)));

    if (Idd < 0) {
        // The line moves up one place, whatever the change. The very impatient calm
        // down a little as they move; slot 10 always feeds a 0 into slot 9.
        for (size_t k = 1; k <= 10; ++k) {
            const uint8_t m = st.queue_mood[k];
            st.queue_mood[k - 1] = m >= 10 ? uint8_t(m - 2) : m;
        }
    }

    draw_line();

    if (Idd > 0) {
        // Newcomers fill the empty seats, top first. The inner wTurn(-1) of each
        // seating never seats anybody.
        for (uint8_t s = 0; s < 3; ++s)
            if (st.seat[s].state == kSeatEmpty) Customer_order(s);
    }
}

void Form1::wCustomer_Mental() {
    for (int k = 0; k < st.queue_len; ++k) ++st.queue_mood[size_t(k)];

    size_t k = 0;
    while (k < 10) {
        if (st.queue_mood[k] == kFedUp) {
            // He leaves; the others close up unchanged and the slot is tested again.
            for (size_t j = k + 1; j <= 10; ++j) st.queue_mood[j - 1] = st.queue_mood[j];
            --st.queue_len;
            reputation(-1);
        } else {
            ++k;
        }
    }

    draw_line();
}

void Form1::half_hour_step() {
    if (st.queue_len < kLineMax) {
        // rush_hour is 0 or -1: one more arrival in a rush hour.
        wTurn(int16_t(st.rep_level - 3 - st.rush_hour));
        return;
    }
    // A full line: nobody comes or goes, but the crowd makes the impatient furious.
    // Shown at the next drawing of the line.
    for (int n = 0; n < 3; ++n) {
        const size_t t = size_t(std::min(9, int(Rnd() * 10)));
        if (st.queue_mood[t] > 10) st.queue_mood[t] = kImpatienceMax;
    }
}

void Form1::draw_line() {
    for (int k = 0; k < 10; ++k) {
        const int x = 499 + 17 * (k % 5);
        const int y = 158 + 17 * (k / 5);
        Color c = kBlack;
        if (k < st.queue_len) {
            const int m = st.queue_mood[size_t(k)];
            c = rgb(17 * m, 0, 255 - 17 * m);
        }
        PicScreen.Box(x, y, x + 15, y + 15, c);
    }
}

}  // namespace mg
