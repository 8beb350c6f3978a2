#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace speedometer {

inline constexpr double kPi = 3.1416;  // the circumference factor the workshop tables use
inline constexpr double kKmPerMile = 1.60934;

struct TyreSize {
    double diameter;       // cm
    double circumference;  // cm
};
// Outer diameter and rolling circumference of a tyre width/aspect-rim.
TyreSize ComputeTyre(int width, int aspect, int rim);

// "63.98 cm" or "25.19 inch" (value / 2.54) with two decimals and a point.
std::string LengthText(double cm, bool metric);

// One size entry (three digit places) read as the window reads it: every blank and every "_" of an unfilled
// place removed. `empty` when nothing is left; otherwise `value` holds the whole number, or nothing when the
// rest is not one.
struct SizeEntry {
    bool empty = true;
    std::optional<int> value;
};
SizeEntry ReadSizeEntry(std::string_view text);

// The stock tyre typed on the free tab as the window shows it: "130/80 - 17".
std::string SizeText(int width, int aspect, int rim);

}  // namespace speedometer
