#pragma once
#include <string>

namespace speedometer {

inline constexpr double kPi = 3.1416;  // the circumference factor the workshop tables use

struct TyreSize {
    double diameter;       // cm
    double circumference;  // cm
};
// Outer diameter and rolling circumference of a tyre width/aspect-rim.
TyreSize ComputeTyre(int width, int aspect, int rim);

// "63.98 cm" or "25.19 inch" (value / 2.54) with two decimals and a point.
std::string LengthText(double cm, bool metric);

}  // namespace speedometer
