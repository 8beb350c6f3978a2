#include <gtest/gtest.h>

#include "speedometer/TyreGeometry.h"

using namespace speedometer;

TEST(TyreSize, UsesTheWorkshopPiAndWholeNumberProduct) {
    const TyreSize t = ComputeTyre(180, 55, 17);
    EXPECT_NEAR(t.diameter, 62.98, 1e-9);
    EXPECT_NEAR(t.circumference, 62.98 * 3.1416, 1e-9);
    EXPECT_EQ(LengthText(63.98, true), "63.98 cm");
    EXPECT_EQ(LengthText(63.98, false), "25.19 inch");
    EXPECT_EQ(LengthText(201.0024, false), "79.13 inch");
}
