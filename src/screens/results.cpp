// The day's results: takings, waste and its cost, the net profit, a two-line verdict
// and the best net profit of the run. Drawn once when the shop day has ended.
#include <algorithm>

#include "screens/screens.h"
#include "screens/verdict.h"
#include "shell/form1.h"

namespace mg {

namespace {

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
    const int32_t net = net_profit(takings, st.waste_count);

    lprint(237, 155, U"売上額     ： " + dec(takings) + U"円");
    // "\" is the yen sign in the surface's character set: "count 個 * ¥50 = cost 円".
    lprint(237, 168, U"ゴミ生産数 ： " + dec(st.waste_count) + U"個" + U" * \\50 = " + dec(waste_cost) +
                         U"円");
    PicScreen.Box(237, 186, 409, 186, kBlack);

    PicScreen.ForeColor = net < 0 ? palette(12) : palette(0);
    st.sales = net;  // from here until the next opening, sales holds the day's net profit
    lprint(237, 193, U"純利益     ： " + dec(net) + U"円");
    PicScreen.ForeColor = kBlack;

    const Verdict v = day_verdict(st.phase, takings, net);
    lprint(230, 102, v.heading);
    lprint(196, 222, v.first);
    lprint(196, 235, v.second);

    st.best_sales = std::max(st.best_sales, net);

    PicScreen.ForeColor = palette(15);
    lprint(235, 300, U"タイトル・・・[スペース]キー");
    PicScreen.ForeColor = kBlack;

    // The title timer runs again but does nothing until Space has led back to the title.
    TmrTitle.SetInterval(kZoomInterval);
    TmrTitle.Start();
}

}  // namespace mg
