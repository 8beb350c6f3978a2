#include "speedometer/TyreGeometry.h"

#include "platform/util/Numbers.h"

namespace speedometer {

TyreSize ComputeTyre(int width, int aspect, int rim) {
    // The product is formed as a whole number first, then the rest in long double.
    const long long product = static_cast<long long>(width) * aspect;
    const long double s = static_cast<long double>(product) / 100 * 2 + rim * 25.4L;
    return {static_cast<double>(s / 10), static_cast<double>(s * 3.1416L / 10)};
}

std::string LengthText(double cm, bool metric) {
    return metric ? platform::FormatFixed(cm, 2) + " cm" : platform::FormatFixed(cm / 2.54, 2) + " inch";
}

}  // namespace speedometer
