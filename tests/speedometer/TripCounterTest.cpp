// The trip and total counters: ticks at a speed, the display texts, and the Set dialog's values.
#include <gtest/gtest.h>

#include "speedometer/TripCounter.h"

namespace {

using namespace speedometer;

TEST(TripCounter, SeventyTwoTicksAtOneHundredMakeOneKilometre) {
    TripCounter trip;
    trip.step = TripStep(100);
    for (int i = 0; i < 72; ++i) trip.Tick();
    // The sum of 72 steps falls just short of 1: the trip text rounds up, the total counter truncates.
    EXPECT_EQ(trip.distance, 0.9999999999999983);
    EXPECT_EQ(TripText(trip.distance), "0 0 1 . 0");
    EXPECT_EQ(TotalText(trip.distance), "9 9 9 9 9");
    trip.Tick();
    EXPECT_EQ(TotalText(trip.distance), "0 0 0 0 0");

    trip.Reset();
    EXPECT_EQ(trip.distance, 0.0);
    trip.Tick();  // the tick after a Reset shows one step
    EXPECT_EQ(TripText(trip.distance), "0 0 0 . 0");
}

TEST(TripCounter, StepIsTheDistanceOfHalfASecondInEitherUnit) {
    EXPECT_DOUBLE_EQ(TripStep(100), 100.0 / 7200);  // km at 100 km/h, and equally miles at 100 mph
    EXPECT_EQ(TripStep(0), 0.0);
}

TEST(TripCounter, Texts) {
    struct Case {
        double trip;
        const char* trip_text;
        const char* total_text;
    };
    const Case cases[] = {
        {0, "0 0 0 . 0", "9 9 9 9 9"},       {0.99, "0 0 1 . 0", "9 9 9 9 9"},     {1.0, "0 0 1 . 0", "0 0 0 0 0"},
        {12.34, "0 1 2 . 3", "0 0 0 1 1"},   {45.6, "0 4 5 . 6", "0 0 0 4 4"},     {999.96, "1 0 0 0 .", "0 0 9 9 8"},
        {1000.04, "1 0 0 0 .", "0 0 9 9 9"}, {100000.5, "1 0 0 0 0", "9 9 9 9 9"}, {123456.7, "1 2 3 4 5", "2 3 4 5 5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TripText(c.trip), c.trip_text) << c.trip;
        EXPECT_EQ(TotalText(c.trip), c.total_text) << c.trip;
    }
    EXPECT_STREQ(kTripResetText, "000,0");
}

TEST(TripCounter, SetDialogRoundsTheTenthsHalfToEven) {
    struct Case {
        double trip;
        int whole, tenths;
    };
    const Case cases[] = {
        {12.34, 12, 3}, {12.97, 12, 10},   {12.25, 12, 2},  // 2.5 tenths → the even 2
        {12.75, 12, 8},                                     // 7.5 tenths → the even 8
        {0, 0, 0},      {1000.04, 999, 0},                  // the entry holds at most 999
    };
    for (const Case& c : cases) {
        const TripDialogValues v = TripDialogStart(c.trip);
        EXPECT_EQ(v.whole, c.whole) << c.trip;
        EXPECT_EQ(v.tenths, c.tenths) << c.trip;
    }
}

TEST(TripCounter, AcceptedDialogSetsTheReading) {
    EXPECT_DOUBLE_EQ(TripFromDialog(45, 6), 45.6);
    EXPECT_EQ(TripText(TripFromDialog(45, 6)), "0 4 5 . 6");
    EXPECT_EQ(TripFromDialog(12, 10), 13.0);  // 12.97 opened as 12 and 10, OK unchanged
    EXPECT_EQ(TripText(TripFromDialog(12, 10)), "0 1 3 . 0");
    EXPECT_EQ(TripFromDialog(7, 0), 7.0);
}

}  // namespace
