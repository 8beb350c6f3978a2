#pragma once
#include <string>

#include "speedometer/Colour.h"

namespace speedometer {

// How far the speedometer is off with the new tyre, given R = C(stock) / C(new) > 0.
struct DeviationView {
    std::string text;       // "+ 2.44 %" (new tyre larger), "- 2.44 %" (smaller), "0.00 %" (the same)
    Colour colour;          // green, dark red, black
    std::string kilometre;  // "1:0.9756": R or 1 / R, whichever is 1 or less
    std::string mile;       // the same divided by 1.60934: "1:0.6062"
};
DeviationView DescribeRatio(double ratio);

// The texts of the six size entries as they stand.
struct TyreEntries {
    std::string width, aspect, rim;
};

// Everything the tyre calculator reads when it recomputes.
struct ChangeInput {
    bool modelTab = true;
    double modelCircumference = 0;  // cm, the chosen model's stock tyre
    TyreEntries stock;              // the free tab's entries
    TyreEntries fresh;              // the new tyre's entries
    bool metric = true;             // lengths in cm, else in inch
};

// What the stock tyre step writes.
enum class StockOutcome {
    Model,    // the model tab: nothing to write
    Free,     // free tab: write the size, diameter and circumference texts
    Cleared,  // free tab with an empty or non-positive entry: clear those three fields and the three result
              // boxes, and stop; the new tyre's fields, R and the selector stay as they are
};

// What the new tyre step does.
enum class NewTyreOutcome {
    Unchanged,     // the step did not run (stock cleared) or gave up on an entry that is not a number
    Reset,         // an entry is empty: hide the selector and its captions, clear the new tyre's texts and the
                   // result boxes, R := 1.0
    ResetToStock,  // an entry is 0: select the stock tyre in the selector, then the same reset
    Computed,      // write everything below, show the selector and its captions, recompute the engine speed
                   // (and the tone when the new tyre is selected)
    NoDeviation,   // the stock circumference is not positive (a model without a valid rear size): write the
                   // new tyre's two lengths, then as ResetToStock except that those two stay
};

struct ChangeView {
    StockOutcome stock = StockOutcome::Model;
    std::string stockSize, stockDiameter, stockCircumference;  // with StockOutcome::Free

    NewTyreOutcome newTyre = NewTyreOutcome::Unchanged;
    std::string newDiameter, newCircumference;  // Computed and NoDeviation
    double ratio = 1.0;                         // CircumferenceRatio afterwards, unless Unchanged
    DeviationView deviation;                    // Computed
    std::string selectorCaption;                // Computed: "140/80-17", the new entries joined
};

// The tyre calculator: the stock tyre from the model or the free tab, the new tyre, and the deviation.
ChangeView SetChange(const ChangeInput& in);

}  // namespace speedometer
