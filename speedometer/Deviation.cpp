/*
 * Works out what a new tyre does to the speedometer reading and returns it as texts, a colour and
 * outcomes for the window to apply. SetChange settles the stock circumference first, from the
 * model or the free entries, then reads the new tyre, and passes the ratio of the two to
 * DescribeRatio. It keeps no state; each early return leaves the remaining fields at their
 * defaults, which are part of the result.
 */
#include "speedometer/Deviation.h"

#include "platform/util/Numbers.h"
#include "speedometer/TyreGeometry.h"

namespace speedometer {
namespace {

// Takes a ratio of at most 1 and gives its distance from 1, so 0.8 becomes "20.00 %"; the caller
// adds the sign.
std::string Percent(double x) { return platform::FormatFixed(100 - 100 * x, 2) + " %"; }

// The three entries read together: empty when any one is, zero when any one is 0 or less (the window treats
// both alike), nothing when one holds something that is not a number.
enum class EntriesState { Empty, NotPositive, NotANumber, Valid };
struct ReadEntries {
    EntriesState state;
    int width = 0, aspect = 0, rim = 0;
};

ReadEntries Read(const TyreEntries& e) {
    const SizeEntry w = ReadSizeEntry(e.width), a = ReadSizeEntry(e.aspect), r = ReadSizeEntry(e.rim);
    // The order decides mixed cases: an empty entry wins over text that is no number, and that
    // wins over a zero. The sizes are filled in only for Valid.
    if (w.empty || a.empty || r.empty) return {EntriesState::Empty};
    if (!w.value || !a.value || !r.value) return {EntriesState::NotANumber};
    if (*w.value <= 0 || *a.value <= 0 || *r.value <= 0) return {EntriesState::NotPositive};
    return {EntriesState::Valid, *w.value, *a.value, *r.value};
}

}  // namespace

// A ratio of 1.25 means the new tyre is smaller: 1 / 1.25 = 0.8 gives "- 20.00 %" in dark red,
// "1:0.8000" per kilometre and "1:0.4971" per mile.
DeviationView DescribeRatio(double ratio) {
    DeviationView v;
    if (ratio > 1) {
        v.text = "- " + Percent(1 / ratio);
        v.colour = kDarkRed;
    } else if (ratio == 1) {
        v.text = Percent(ratio);
        v.colour = kBlack;
    } else {
        v.text = "+ " + Percent(ratio);
        v.colour = kGreen;
    }
    const double r = ratio <= 1 ? ratio : 1 / ratio;
    v.kilometre = "1:" + platform::FormatFixed(r, 4);
    v.mile = "1:" + platform::FormatFixed(r / kKmPerMile, 4);
    return v;
}

ChangeView SetChange(const ChangeInput& in) {
    ChangeView out;

    double stockCircumference = in.modelCircumference;
    if (!in.modelTab) {
        const ReadEntries stock = Read(in.stock);
        // Text that is not a number cannot be typed into the entries; it clears like a zero.
        if (stock.state != EntriesState::Valid) {
            // newTyre keeps its default Unchanged here, which tells the window to leave the new
            // tyre's fields alone.
            out.stock = StockOutcome::Cleared;
            return out;
        }
        const TyreSize size = ComputeTyre(stock.width, stock.aspect, stock.rim);
        out.stock = StockOutcome::Free;
        out.stockSize = SizeText(stock.width, stock.aspect, stock.rim);
        out.stockDiameter = LengthText(size.diameter, in.metric);
        out.stockCircumference = LengthText(size.circumference, in.metric);
        stockCircumference = size.circumference;
    }

    const ReadEntries fresh = Read(in.fresh);
    switch (fresh.state) {
        // The ratio is still its default 1.0 on these returns, which is the value a reset calls
        // for.
        case EntriesState::Empty: out.newTyre = NewTyreOutcome::Reset; return out;
        case EntriesState::NotPositive: out.newTyre = NewTyreOutcome::ResetToStock; return out;
        case EntriesState::NotANumber: out.newTyre = NewTyreOutcome::Unchanged; return out;
        case EntriesState::Valid: break;
    }

    const TyreSize size = ComputeTyre(fresh.width, fresh.aspect, fresh.rim);
    out.newDiameter = LengthText(size.diameter, in.metric);
    out.newCircumference = LengthText(size.circumference, in.metric);
    // Written as a negated comparison so that a NaN circumference is caught along with zero and
    // negative ones.
    if (!(stockCircumference > 0)) {
        out.newTyre = NewTyreOutcome::NoDeviation;
        return out;
    }
    out.newTyre = NewTyreOutcome::Computed;
    out.ratio = stockCircumference / size.circumference;
    out.deviation = DescribeRatio(out.ratio);
    // Joins the texts as typed, not the parsed numbers.
    out.selectorCaption = in.fresh.width + "/" + in.fresh.aspect + "-" + in.fresh.rim;
    return out;
}

}  // namespace speedometer
