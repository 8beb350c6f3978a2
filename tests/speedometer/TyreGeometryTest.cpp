/*
 * Checks the path from size entries to length texts. ReadSizeEntry turns typed text into numbers,
 * ComputeTyre turns width, aspect and rim into centimetres, and LengthText converts to inches only
 * when the text is made.
 */
#include <gtest/gtest.h>

#include <optional>

#include "speedometer/TyreGeometry.h"

using namespace speedometer;

TEST(TyreSize, UsesTheWorkshopPiAndWholeNumberProduct) {
    // Two sidewalls of 180 × 55 / 1000 = 9.9 cm plus a rim of 17 × 2.54 = 43.18 cm make 62.98 cm.
    const TyreSize t = ComputeTyre(180, 55, 17);
    EXPECT_NEAR(t.diameter, 62.98, 1e-9);
    EXPECT_NEAR(t.circumference, 62.98 * 3.1416, 1e-9);
    EXPECT_EQ(LengthText(63.98, true), "63.98 cm");
    EXPECT_EQ(LengthText(63.98, false), "25.19 inch");
    EXPECT_EQ(LengthText(201.0024, false), "79.13 inch");
}

TEST(TyreGeometry, WorkedExamplesAndLengthTexts) {
    const TyreSize stock = ComputeTyre(130, 80, 17), fresh = ComputeTyre(140, 80, 17);
    EXPECT_EQ(LengthText(stock.diameter, true), "63.98 cm");
    EXPECT_EQ(LengthText(stock.circumference, true), "201.00 cm");
    EXPECT_EQ(LengthText(fresh.diameter, true), "65.58 cm");
    EXPECT_EQ(LengthText(fresh.circumference, true), "206.03 cm");
    EXPECT_EQ(LengthText(stock.diameter, false), "25.19 inch");
    EXPECT_EQ(LengthText(stock.circumference, false), "79.13 inch");
    EXPECT_EQ(SizeText(130, 80, 17), "130/80 - 17");
}

// Blanks vanish wherever they stand, so "1_7" reads as 17. "000" is a value of 0 and not empty,
// and "1x" is neither empty nor a number.
TEST(TyreGeometry, SizeEntriesDropBlanksAndPlaceholders) {
    struct Case {
        const char* text;
        bool empty;
        std::optional<int> value;
    };
    const Case cases[] = {
        {"", true, {}},     {"   ", true, {}},  {"___", true, {}}, {"140", false, 140},
        {" 80", false, 80}, {"1_7", false, 17}, {"000", false, 0}, {"1x", false, {}},
    };
    for (const Case& c : cases) {
        const SizeEntry e = ReadSizeEntry(c.text);
        EXPECT_EQ(e.empty, c.empty) << '"' << c.text << '"';
        EXPECT_EQ(e.value, c.value) << '"' << c.text << '"';
    }
}
