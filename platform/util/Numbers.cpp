/*
 * Converts numbers with from_chars and to_chars, which ignore the locale. Both decimal parsers end
 * in ParsePointDecimal, the comma form after swapping its separator, and a text counts only when
 * it is consumed to its end.
 */
#include "platform/util/Numbers.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string Trim(std::string_view text) {
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::optional<int> ParseInt(std::string_view text) {
    const std::string t = Trim(text);
    std::string_view v = t;
    // from_chars takes a minus sign but no plus, so the plus is dropped first.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    if (v.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseCommaDecimal(std::string_view text) {
    std::string t = Trim(text);
    if (t.find('.') != std::string::npos) return std::nullopt;
    // "2,75" becomes "2.75"; "1,2,3" becomes "1.2.3", where parsing stops at the second point and
    // the text is refused.
    for (char& c : t)
        if (c == ',') c = '.';
    return ParsePointDecimal(t);
}

std::optional<double> ParsePointDecimal(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    std::string_view v = t;
    if (v.front() == '+') v.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", hence the finite test.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatFixed(double value, int decimals, char separator) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // Digits that do not fit the 64 characters give "0".
    if (ec != std::errc()) return "0";
    std::string out(buf, end);
    if (separator != '.')
        for (char& c : out)
            if (c == '.') c = separator;
    return out;
}

}  // namespace platform
