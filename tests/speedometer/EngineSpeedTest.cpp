// Engine speed for a road speed: the model's tyre, gear and final drive; colours and the blank display.
#include <gtest/gtest.h>

#include "speedometer/EngineSpeed.h"
#include "speedometer/TyreGeometry.h"

namespace {

using namespace speedometer;

// A model on 130/80-17 (201.00 cm) in a gear of 2.0 with a final drive of 3.0.
EngineSpeedInput Bike(int speed) {
    EngineSpeedInput in;
    in.speed = speed;
    in.circumference = ComputeTyre(130, 80, 17).circumference;
    in.gearRatio = 2.0;
    in.finalDrive = 3.0;
    return in;
}

TEST(EngineSpeed, ValuesAndColourThresholds) {
    struct Case {
        int speed;
        bool mph;
        const char* text;
        Colour colour;
    };
    const Case cases[] = {
        {0, false, "    0", kLime},  {100, false, " 4975", kLime},  {170, false, " 8457", kOrange},
        {180, false, " 8955", kRed}, {100, true, " 8006", kOrange},
    };
    for (const Case& c : cases) {
        EngineSpeedInput in = Bike(c.speed);
        in.mph = c.mph;
        const EngineSpeedView v = ComputeEngineSpeed(in);
        EXPECT_EQ(v.text, c.text) << c.speed << (c.mph ? " mph" : " km/h");
        EXPECT_EQ(v.colour, c.colour) << c.speed << (c.mph ? " mph" : " km/h");
    }
    // The thresholds themselves: above 8900 and above 7900.
    EXPECT_EQ(EngineSpeedColour(7900), kLime);
    EXPECT_EQ(EngineSpeedColour(7901), kOrange);
    EXPECT_EQ(EngineSpeedColour(8900), kOrange);
    EXPECT_EQ(EngineSpeedColour(8901), kRed);
}

TEST(EngineSpeed, NewTyreUsesItsOwnCircumference) {
    // With the larger 140/80-17 selected (R = C(stock) / C(new)) the engine turns slower: 4975 × R, truncated.
    EngineSpeedInput in = Bike(100);
    in.newTyre = true;
    in.ratio = in.circumference / ComputeTyre(140, 80, 17).circumference;
    EXPECT_EQ(ComputeEngineSpeed(in).rpm, 4853);
    in.newTyre = false;  // R is ignored for the stock tyre
    EXPECT_EQ(ComputeEngineSpeed(in).rpm, 4975);
}

TEST(EngineSpeed, NoGearFactorOutsideOneToSix) {
    EngineSpeedInput in = Bike(100);
    in.gearRatio.reset();
    EXPECT_EQ(ComputeEngineSpeed(in).rpm, 2487);  // wheel rpm × final drive only
}

TEST(EngineSpeed, BlankWithoutCircumferenceOrFinalDrive) {
    EngineSpeedInput noTyre = Bike(100);
    noTyre.circumference = 0;
    EngineSpeedInput noDrive = Bike(100);
    noDrive.finalDrive.reset();
    EngineSpeedInput badRatio = Bike(100);
    badRatio.newTyre = true;
    badRatio.ratio = 0;
    for (const EngineSpeedInput& in : {noTyre, noDrive, badRatio}) {
        const EngineSpeedView v = ComputeEngineSpeed(in);
        EXPECT_FALSE(v.rpm.has_value());
        EXPECT_EQ(v.text, "");
    }
}

TEST(EngineSpeed, LongNumbersAreNotCut) {
    EngineSpeedInput in = Bike(240);
    in.finalDrive = 30.0;
    EXPECT_EQ(ComputeEngineSpeed(in).text, "119403");
    EXPECT_EQ(ComputeEngineSpeed(in).colour, kRed);
}

}  // namespace
