/*
 * Turns a road speed into engine revolutions by way of the tyre, gear and final drive, then
 * dresses the number as display text and colour.
 */
#include "speedometer/EngineSpeed.h"

#include <cmath>

#include "speedometer/TyreGeometry.h"

namespace speedometer {

Colour EngineSpeedColour(long long rpm) {
    if (rpm > 8900) return kRed;
    if (rpm > 7900) return kOrange;
    return kLime;
}

std::string RightAlign(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

EngineSpeedView ComputeEngineSpeed(const EngineSpeedInput& in) {
    EngineSpeedView out;
    const double circumference = in.newTyre ? in.circumference / in.ratio : in.circumference;
    // The negated comparison also rejects NaN, which `<= 0` would let through.
    if (!(circumference > 0) || !std::isfinite(circumference) || !in.finalDrive) return out;

    // 100 km/h on 200 cm: 100000 / 2 / 60 = 833.3; a total gearing of 3 gives 2500.
    double x = static_cast<double>(in.speed * 1000LL);
    x = x / (circumference / 100);
    x = x / 60;  // wheel revolutions per minute at v km/h
    if (in.mph) x = x * kKmPerMile;
    if (in.gearRatio) x = x * *in.gearRatio;
    x = x * *in.finalDrive;

    const double whole = std::trunc(x);
    // Beyond this range the cast could overflow.
    if (!std::isfinite(whole) || std::fabs(whole) > 1e15) return out;
    out.rpm = static_cast<long long>(whole);
    out.text = RightAlign(std::to_string(*out.rpm), 5);
    out.colour = EngineSpeedColour(*out.rpm);
    return out;
}

}  // namespace speedometer
