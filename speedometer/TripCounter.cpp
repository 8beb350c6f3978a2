#include "speedometer/TripCounter.h"

#include <algorithm>
#include <cmath>

#include "platform/util/Numbers.h"

namespace speedometer {
namespace {

std::string Spaced(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

std::string ZeroPadded(std::string s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

// Round to the nearest whole number, halves to the even neighbour; independent of the FPU's rounding mode.
double RoundHalfEven(double x) {
    const double lower = std::floor(x);
    const double rest = x - lower;
    if (rest > 0.5) return lower + 1;
    if (rest < 0.5) return lower;
    return std::fmod(lower, 2) == 0 ? lower : lower + 1;
}

}  // namespace

double TripStep(int speed) { return speed / 7200.0; }

std::string TripText(double trip) {
    const std::string s = ZeroPadded(platform::Trim(platform::FormatFixed(trip, 1)), 5);
    return Spaced(s.substr(0, 5));
}

std::string TotalText(double trip) {
    // Only the last five digits show, so the whole kilometres count modulo 100000.
    const long long whole = static_cast<long long>(std::fmod(std::trunc(trip), 100000));
    const long long n = ((whole + 99999) % 100000 + 100000) % 100000;
    return Spaced(ZeroPadded(std::to_string(n), 5));
}

TripDialogValues TripDialogStart(double trip) {
    const double whole = std::trunc(trip);
    return {static_cast<int>(std::clamp(whole, 0.0, 999.0)), static_cast<int>(RoundHalfEven((trip - whole) * 10))};
}

double TripFromDialog(int whole, int tenths) { return tenths > 0 ? whole + tenths / 10.0 : whole; }

}  // namespace speedometer
