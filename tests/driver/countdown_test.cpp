// The countdown of one interval timer on the driver's clock.
#include <gtest/gtest.h>

#include "driver/countdown.h"

namespace mg {
namespace {

TEST(Countdown, FiresOnItsBeatAndRestartsOnEveryChange) {
    Timer t{100, true};
    Countdown cd;
    EXPECT_EQ(cd.sync(t, 1000), 1100u);
    EXPECT_FALSE(cd.take(t, 1099));
    EXPECT_TRUE(cd.take(t, 1100));
    EXPECT_FALSE(cd.take(t, 1100));
    EXPECT_TRUE(cd.take(t, 1203));   // a little late: the beat stays
    EXPECT_EQ(cd.sync(t, 1203), 1300u);

    t.SetInterval(5000);             // a new interval counts from the change
    EXPECT_EQ(cd.sync(t, 1250), 6250u);
    t.Stop();
    EXPECT_EQ(cd.sync(t, 1260), Countdown::kNever);
    EXPECT_FALSE(cd.take(t, 999999));
    t.Start();
    EXPECT_EQ(cd.sync(t, 2000), 7000u);

    Timer off{0, true};              // a zero interval never fires
    Countdown cd_off;
    EXPECT_FALSE(cd_off.take(off, 5000));
}

}  // namespace
}  // namespace mg
