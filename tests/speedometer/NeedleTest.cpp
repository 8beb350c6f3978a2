// The dial's needle: the angle law with its compressed top and its stops, and the needle's end pixels.
#include <gtest/gtest.h>

#include "speedometer/Needle.h"

namespace {

using namespace speedometer;

TEST(Needle, AnglesAndEndPoints) {
    struct Case {
        int speed;
        int angle;
        PixelPoint end;
    };
    const Case cases[] = {
        {0, 57, {33, 184}},     {9, 57, {33, 184}},     {20, 69, {23, 164}},   {100, 156, {81, 25}},
        {120, 177, {120, 16}},  {180, 242, {222, 74}},  {181, 242, {222, 74}}, {199, 262, {233, 110}},
        {200, 262, {233, 110}}, {240, 304, {216, 186}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeedleAngle(c.speed), c.angle) << c.speed;
        EXPECT_EQ(NeedleEnd(NeedleAngle(c.speed)), c.end) << c.speed;
    }
    EXPECT_EQ(NeedleAngle(10), 58);  // the first step off the rest position
}

TEST(Needle, ScaleIsMonotonicAndStaysBetweenTheStops) {
    int previous = NeedleAngle(0);
    for (int v = 1; v <= kSpeedMax; ++v) {
        const int a = NeedleAngle(v);
        EXPECT_GE(a, previous) << v;
        EXPECT_LE(a, kNeedleEnd) << v;
        previous = a;
    }
}

TEST(Needle, SpeedDigitsAreRightAligned) {
    EXPECT_EQ(SpeedDigits(0), "  0");
    EXPECT_EQ(SpeedDigits(25), " 25");
    EXPECT_EQ(SpeedDigits(240), "240");
    EXPECT_EQ(SpeedUnitDigits("km/h"), "km/h");
    EXPECT_EQ(SpeedUnitDigits("mph"), " mph");
}

}  // namespace
