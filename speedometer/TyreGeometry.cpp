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

SizeEntry ReadSizeEntry(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != '_' && c != '\t') digits += c;
    if (digits.empty()) return {};
    // ParseInt also takes a sign, which the entry cannot hold; a sign still reads as a number.
    return {false, platform::ParseInt(digits)};
}

std::string SizeText(int width, int aspect, int rim) {
    return std::to_string(width) + "/" + std::to_string(aspect) + " - " + std::to_string(rim);
}

}  // namespace speedometer
