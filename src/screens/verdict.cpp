#include "screens/verdict.h"

#include "base/state.h"

namespace mg {

Verdict day_verdict(uint8_t phase, int32_t takings, int32_t net) {
    if (phase != kPhaseClosing) {
        // The shop was abandoned: the cook is fired whatever the profit.
        return {U"店じまいです。", U"お店は、お客さんに見放されてしまいました。", U"あなたは、クビです。"};
    }
    constexpr std::u32string_view kClosing = U"閉店時間です。";
    if (net >= 1000)
        return {kClosing, U"めでたく、大幅黒字になりました。",
                net >= 3000 ? U"よっ、敏腕店長！！にくいね。" : U"給料たっぷりでウハウハです。"};
    if (net >= 0) return {kClosing, U"たいした利益を出せず。", U"目指せ。敏腕店長！！"};
    // A loss: with no takings at all there is no pay; otherwise the waste did it.
    return {kClosing, U"赤字を計上してしまいました。", takings < 0 ? U"給料無しです。" : U"ゴミ出し過ぎ。"};
}

}  // namespace mg
