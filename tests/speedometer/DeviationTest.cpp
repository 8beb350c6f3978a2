// The tyre calculator: stock tyre from the model or the free tab, new tyre, deviation and ratio boxes.
#include <gtest/gtest.h>

#include <ostream>

#include "speedometer/Deviation.h"
#include "speedometer/TyreGeometry.h"

namespace {

using namespace speedometer;

// The stock tyre the tests below share: a diameter of 63.98 cm times 3.1416 gives about 201.00 cm.
const double k130_80_17 = ComputeTyre(130, 80, 17).circumference;

// Fills in only the model's circumference and the new tyre's entries. Unit and tab keep the
// defaults of ChangeInput, which the tests expect to be centimetres and the model tab; the inch
// and free-tab cases override those fields afterwards.
ChangeInput ModelTab(double circumference, TyreEntries fresh) {
    ChangeInput in;
    in.modelCircumference = circumference;
    in.fresh = std::move(fresh);
    return in;
}

// The ratio is the stock circumference divided by the new one, so it falls below 1 for a larger
// new tyre.
struct DeviationCase {
    const char* name;
    TyreEntries stock, fresh;
    const char* text;
    Colour colour;
    const char* kilometre;
    const char* mile;
    double ratio;
};

// The percentage and the kilometre box follow the smaller circumference over the larger in both
// directions: 201.00 / 206.03 = 0.9756, which is 2.44 % short of 1. So the smaller new tyre shows
// 2.44 and not 2.50, although its ratio is 1.02501. The mile box is the same figure times 0.6214,
// giving 0.6062.
TEST(Deviation, NewTyreAgainstStockTyreBothWaysAndIdentical) {
    const DeviationCase cases[] = {
        {"larger new tyre",
         {"130", "80", "17"},
         {"140", "80", "17"},
         "+ 2.44 %",
         kGreen,
         "1:0.9756",
         "1:0.6062",
         0.97560},
        {"smaller new tyre",
         {"140", "80", "17"},
         {"130", "80", "17"},
         "- 2.44 %",
         kDarkRed,
         "1:0.9756",
         "1:0.6062",
         1.02501},
        {"the same tyre", {"130", "80", "17"}, {"130", "80", "17"}, "0.00 %", kBlack, "1:1.0000", "1:0.6214", 1.0},
    };
    for (const DeviationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stock tyre once from the model's circumference, once typed on the free tab: the same result.
        const int w = std::stoi(c.stock.width), a = std::stoi(c.stock.aspect), r = std::stoi(c.stock.rim);
        // With a model circumference of 0 the result can come only from the typed stock tyre; on
        // the model tab a 0 would end in NoDeviation.
        ChangeInput free = ModelTab(0, c.fresh);
        free.modelTab = false;
        free.stock = c.stock;
        for (const ChangeInput& in : {ModelTab(ComputeTyre(w, a, r).circumference, c.fresh), free}) {
            const ChangeView v = SetChange(in);
            EXPECT_EQ(v.newTyre, NewTyreOutcome::Computed);
            EXPECT_EQ(v.deviation.text, c.text);
            EXPECT_EQ(v.deviation.colour, c.colour);
            EXPECT_EQ(v.deviation.kilometre, c.kilometre);
            EXPECT_EQ(v.deviation.mile, c.mile);
            // The expected ratios are rounded to five decimals, so the tolerance is half a unit of
            // the fifth.
            EXPECT_NEAR(v.ratio, c.ratio, 5e-6);
            EXPECT_EQ(v.selectorCaption, c.fresh.width + "/" + c.fresh.aspect + "-" + c.fresh.rim);
        }
    }
    // Identical sizes give exactly 1, so the black "0.00 %" is reached by equality, not by rounding.
    EXPECT_EQ(SetChange(ModelTab(k130_80_17, {"130", "80", "17"})).ratio, 1.0);
}

TEST(Deviation, NewTyreLengthsFollowTheUnit) {
    const ChangeView cm = SetChange(ModelTab(k130_80_17, {"140", "80", "17"}));
    EXPECT_EQ(cm.newDiameter, "65.58 cm");
    EXPECT_EQ(cm.newCircumference, "206.03 cm");

    // Stock and new tyre are the same size here, so both sets of boxes must show the same inch
    // texts: 63.98 / 2.54 = 25.19 and 201.00 / 2.54 = 79.13.
    ChangeInput in = ModelTab(k130_80_17, {"130", "80", "17"});
    in.metric = false;
    in.modelTab = false;
    in.stock = {"130", "80", "17"};
    const ChangeView inch = SetChange(in);
    EXPECT_EQ(inch.stockSize, "130/80 - 17");
    EXPECT_EQ(inch.stockDiameter, "25.19 inch");
    EXPECT_EQ(inch.stockCircumference, "79.13 inch");
    EXPECT_EQ(inch.newDiameter, "25.19 inch");
    EXPECT_EQ(inch.newCircumference, "79.13 inch");
}

// A zero and a blank differ for the new tyre: complete entries with a zero give ResetToStock, a
// missing entry gives Reset, and text that is no number gives Unchanged. For the free tab's stock
// tyre, a zero and a blank both give Cleared.
TEST(Deviation, IncompleteOrZeroSizes) {
    struct Case {
        const char* name;
        bool modelTab;
        TyreEntries stock, fresh;
        StockOutcome stockOutcome;
        NewTyreOutcome newTyre;
    };
    const Case cases[] = {
        // The new tyre.
        {"new rim 000", true, {}, {"140", "80", "000"}, StockOutcome::Model, NewTyreOutcome::ResetToStock},
        {"new width 0", true, {}, {"0", "80", "17"}, StockOutcome::Model, NewTyreOutcome::ResetToStock},
        {"new aspect empty", true, {}, {"140", "", "17"}, StockOutcome::Model, NewTyreOutcome::Reset},
        {"new all empty", true, {}, {"___", "___", "___"}, StockOutcome::Model, NewTyreOutcome::Reset},
        {"new not a number", true, {}, {"14x", "80", "17"}, StockOutcome::Model, NewTyreOutcome::Unchanged},
        // The free tab's stock tyre stops the calculation before the new tyre, which keeps its fields and R.
        {"free rim empty",
         false,
         {"130", "80", " "},
         {"140", "80", "17"},
         StockOutcome::Cleared,
         NewTyreOutcome::Unchanged},
        {"free all empty", false, {}, {"140", "80", "17"}, StockOutcome::Cleared, NewTyreOutcome::Unchanged},
        {"free aspect 0",
         false,
         {"130", "000", "17"},
         {"140", "80", "17"},
         StockOutcome::Cleared,
         NewTyreOutcome::Unchanged},
        {"free complete, new empty", false, {"130", "80", "17"}, {}, StockOutcome::Free, NewTyreOutcome::Reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The free-tab cases keep a usable model circumference too, so Cleared also shows that the
        // free tab does not fall back on the model.
        ChangeInput in = ModelTab(k130_80_17, c.fresh);
        in.modelTab = c.modelTab;
        in.stock = c.stock;
        const ChangeView v = SetChange(in);
        EXPECT_EQ(v.stock, c.stockOutcome);
        EXPECT_EQ(v.newTyre, c.newTyre);
        if (c.newTyre != NewTyreOutcome::Computed) {
            // A ratio of 1 is neutral: the signal and engine speed that use it stay as for the
            // stock tyre.
            EXPECT_EQ(v.ratio, 1.0);
            EXPECT_EQ(v.deviation.text, "");
            EXPECT_EQ(v.selectorCaption, "");
        }
        if (c.stockOutcome == StockOutcome::Cleared) {
            EXPECT_EQ(v.stockDiameter, "");
        }
    }
}

// The new tyre's own lengths need no stock tyre, so they are still shown. The ratio must stay 1
// and not become 0 / 206.03 = 0, because ComputeEngineSpeed goes blank on a ratio of 0.
TEST(Deviation, AModelWithoutCircumferenceGivesNoDeviation) {
    const ChangeView v = SetChange(ModelTab(0, {"140", "80", "17"}));
    EXPECT_EQ(v.newTyre, NewTyreOutcome::NoDeviation);
    EXPECT_EQ(v.newDiameter, "65.58 cm");
    EXPECT_EQ(v.ratio, 1.0);
    EXPECT_EQ(v.deviation.text, "");
}

}  // namespace
