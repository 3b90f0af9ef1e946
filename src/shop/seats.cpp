// The three counter seats. A seated customer's words scroll through his order label
// four characters at a time; how fast is his patience. Every complete pass over the
// words settles something: a waiting customer's price falls, and a reaction that has
// been said out has its consequence.
#include <algorithm>
#include <array>

#include "shell/form1.h"
#include "shop/rules.h"

namespace mg {

namespace {

// Every marquee text starts with three ideographic spaces, so the words slide in.
constexpr char32_t kLeadIn[] = U"\u3000\u3000\u3000";

// The words of reactions 1 to 5 (index 0 unused).
constexpr std::array<std::u32string_view, 6> kWords = {
    U"",
    U"ありがとう。",
    U"こんなの頼んでね～よ！！",
    U"なんじゃコリャ？こんなもん喰わせる気か！！",
    U"どれだけ待ったら良いんや。え～かげんにせーよ！！こうしてやる。覚悟しろー。",
    U"ヘラヘラ笑ってんと、早よ持って来てや！",
};

// One character per patience level 0, 2, 4, 6.
constexpr char32_t kPatienceMarks[] = U"短中長無";

// The seat's figures, each over a grey field: its patience character, and its price
// right-aligned in three cells followed by the yen unit.
void draw_patience(Form1& f, uint8_t s) {
    const int y = 100 + 80 * s;
    f.PicScreen.Box(415, y, 425, y + 10, kLightGrey);
    f.lprint(415, int16_t(y), std::u32string(1, kPatienceMarks[(f.st.seat[s].patience / 2) & 3]));
}

void draw_price(Form1& f, uint8_t s) {
    const int y = 100 + 80 * s;
    f.PicScreen.Box(373, y, 401, y + 10, kLightGrey);
    f.lprint(373, int16_t(y), splus(U" ", str(f.st.seat[s].price), 3) + U"円");
}

void clear_dish_place(Form1& f, uint8_t s) {
    f.PicScreen.Box(236, 83 + 80 * s, 267, 130 + 80 * s, kCounterTop);
}

}  // namespace

uint8_t Form1::ordered_item(uint8_t Csn) const {
    const std::u32string& text = st.seat[Csn].text[1];
    if (text.empty()) return 0;
    int k = 0;
    for (char32_t ch : text) {
        if (ch < U'0' || ch > U'9') return 0;
        k = k * 10 + int(ch - U'0');
        if (k >= kMenuItems) return 0;
    }
    return uint8_t(k);
}

void Form1::Customer_order(uint8_t Csn) {
    Seat& seat = st.seat[Csn];
    const int y = 83 + 80 * Csn;
    if (st.queue_len <= 0) {
        // Nobody waits: the seat empties. Its texts and label stay as they are.
        PicScreen.Box(273, y, 304, y + 31, kBlack);
        seat.patience = kPatienceNone;
        seat.price = 0;
        seat.state = kSeatEmpty;
    } else {
        PicScreen.BitBlt(273, y, 32, 32, PicGrp[0], 96, 0, Rop::Copy);
        const int k = std::min(kMenuItems - 1, int(Rnd() * kMenuItems));
        seat.text[1] = dec(k);
        seat.text[0] = std::u32string(kLeadIn) + st.menu[size_t(k)].name;
        seat.patience = patience_of(st.queue_mood[0]);
        seat.price = kFirstPrice;
        seat.scroll = 0;
        seat.wait_tick = 0;
        seat.state = 0;
        wTurn(-1);
    }
    draw_patience(*this, Csn);
    draw_price(*this, Csn);

    if (st.seat[0].state == kSeatEmpty && st.seat[1].state == kSeatEmpty &&
        st.seat[2].state == kSeatEmpty && st.rep_level < 3)
        st.phase = kPhaseAbandoned;
}

void Form1::Customer_speech(uint8_t Csn, uint8_t Am) {
    Seat& seat = st.seat[Csn];
    seat.text[0] = std::u32string(kLeadIn) + std::u32string(kWords[Am < kWords.size() ? Am : 0]);
    seat.scroll = 0;
    seat.state = Am;
}

void Form1::seat_step() {
    for (uint8_t s = 0; s < 3; ++s) {
        Seat& seat = st.seat[s];
        if (seat.state == kSeatEmpty) continue;
        if (seat.wait_tick != seat.patience) {
            ++seat.wait_tick;
            continue;
        }

        // The marquee moves: the next window of at most four characters.
        const std::u32string& text = seat.text[0];
        LblOrder[s].Caption = seat.scroll < text.size() ? text.substr(seat.scroll, 4) : std::u32string();
        ++seat.scroll;

        if (seat.scroll == text.size() + 1) {  // the pass is over; its last window was empty
            seat.scroll = 0;
            settle_seat(s);
        }
        seat.wait_tick = 0;
    }
}

void Form1::settle_seat(uint8_t s) {
    Seat& seat = st.seat[s];
    switch (seat.state) {
        case 0:  // still waiting: the price falls, twice as fast in a rush hour
            seat.price = int16_t(seat.price - (st.rush_hour == -1 ? 20 : 10));
            draw_price(*this, s);
            if (seat.price < 1) Customer_speech(s, kWalkOut);
            break;
        case kThanks: {
            clear_dish_place(*this, s);
            // The bonus comes before the next customer, so the abandonment test of the
            // seating sees the new reputation.
            const int16_t d = int16_t((seat.price > 199) + (seat.price > 124) - (seat.price < 50));
            reputation(d);
            Customer_order(s);
            break;
        }
        case kWrongDish:
        case kNoDish:
        case kEmptyHanded: {
            // The same customer waits again for the same order, a little shorter-tempered.
            clear_dish_place(*this, s);
            seat.text[0] = std::u32string(kLeadIn) + st.menu[ordered_item(s)].name;
            const int r = st.cook_pos[1];
            PicScreen.Box(297, 83 + 80 * r, 304, 98 + 80 * r, kBlack);  // the apology mark
            if (seat.patience > 0) seat.patience = uint8_t(seat.patience - 2);
            draw_patience(*this, s);
            reputation(-1);
            if (seat.state != kEmptyHanded) st.cook_action = kDirLeft;  // the cook steps back
            seat.state = 0;
            break;
        }
        case kWalkOut:
            // He sweeps the panels into disorder on his way out. The seat is refilled
            // before the reputation falls, so the abandonment test sees the old level.
            ingredients_panel();
            Customer_order(s);
            reputation(-2);
            break;
        default:
            break;
    }
}

}  // namespace mg
