// The day's results: takings, waste and its cost, the net profit, a two-line verdict
// and the best net profit of the run. Drawn once when the shop day has ended.
#include <algorithm>

#include "screens/screens.h"
#include "shell/form1.h"

namespace mg {

namespace {

constexpr int32_t kWasteCost = 50;  // yen per ingredient thrown away

// Every character that ending() prints: those of its texts, and the digits and the minus
// sign of its figures.
constexpr char32_t kEndingCharacters[] =
    U"=本日の結果売上額：円ゴミ生産数個*\\50純利益閉店時間です。めたく、大幅黒字になりましよっ敏腕長！いね"
    U"給料ぷウハを出せず目指赤計て無過ぎじおは客さん見放れあクビタイトル・[スペー]キ12346789-";

}  // namespace

void Form1::ending_glyphs() { fonts.prepare(kEndingCharacters, Face::Gothic, points_to_px(9), false); }

void Form1::ending() {
    PicScreen.Cls();
    for (OrderLabel& label : LblOrder) label.Visible = false;

    for (const Panel& p : {kResultsPanel, kResultsTab, kVerdictPanel}) panelbox(p.x, p.y, p.w, p.h);

    lprint(271, 129, U"=== 本日の結果 ===");

    const int32_t takings = st.sales;
    const int32_t waste_cost = int32_t(st.waste_count) * kWasteCost;
    const int32_t net = takings - waste_cost;

    lprint(237, 155, U"売上額     ： " + dec(takings) + U"円");
    // "\" is the yen sign in the surface's character set: "count 個 * ¥50 = cost 円".
    lprint(237, 168, U"ゴミ生産数 ： " + dec(st.waste_count) + U"個" + U" * \\50 = " + dec(waste_cost) +
                         U"円");
    PicScreen.Box(237, 186, 409, 186, kBlack);

    PicScreen.ForeColor = net < 0 ? palette(12) : palette(0);
    st.sales = net;  // from here until the next opening, sales holds the day's net profit
    lprint(237, 193, U"純利益     ： " + dec(net) + U"円");
    PicScreen.ForeColor = kBlack;

    if (st.phase == kPhaseClosing) {
        lprint(230, 102, U"閉店時間です。");
        if (net >= 1000) {
            lprint(196, 222, U"めでたく、大幅黒字になりました。");
            lprint(196, 235, net >= 3000 ? U"よっ、敏腕店長！！にくいね。" : U"給料たっぷりでウハウハです。");
        } else if (net >= 0) {
            lprint(196, 222, U"たいした利益を出せず。");
            lprint(196, 235, U"目指せ。敏腕店長！！");
        } else {
            // A loss: with no takings at all there is no pay; otherwise the waste did it.
            lprint(196, 222, U"赤字を計上してしまいました。");
            lprint(196, 235, takings < 0 ? U"給料無しです。" : U"ゴミ出し過ぎ。");
        }
    } else {
        // The shop was abandoned: the cook is fired whatever the profit.
        lprint(230, 102, U"店じまいです。");
        lprint(196, 222, U"お店は、お客さんに見放されてしまいました。");
        lprint(196, 235, U"あなたは、クビです。");
    }

    st.best_sales = std::max(st.best_sales, net);

    PicScreen.ForeColor = palette(15);
    lprint(235, 300, U"タイトル・・・[スペース]キー");
    PicScreen.ForeColor = kBlack;

    // The title timer runs again but does nothing until Space has led back to the title.
    TmrTitle.SetInterval(kZoomInterval);
    TmrTitle.Start();
}

}  // namespace mg
