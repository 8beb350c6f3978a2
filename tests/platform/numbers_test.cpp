/*
 * Pins down how numbers are read and written as text. The parsers return an empty optional for
 * text that is not entirely a number, so callers can tell bad input from zero. Comma and point
 * decimals have separate parsers, and each refuses the other's separator.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <optional>

#include "platform/util/Numbers.h"

using platform::FormatFixed;
using platform::ParseCommaDecimal;
using platform::ParseInt;

TEST(Numbers, StrictIntegers) {
    // Spaces around the number are accepted, trailing letters are not. 99999999999 does not fit a
    // 32-bit int and is refused, not wrapped.
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12", 12},
        {" 42 ", 42},
        {"-100", -100},
        {"+7", 7},
        {"", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Numbers, CommaDecimalsAndPointRejected) {
    // "2,750" is 2.75, not 2750: the comma is never a thousands separator.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"2,1", 2.1},    {"3", 3.0},         {"0,84", 0.84},      {"-0,5", -0.5},          {"2.1", std::nullopt},
        {"2,750", 2.75}, {"", std::nullopt}, {"x", std::nullopt}, {"1,2,3", std::nullopt}, {"inf", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCommaDecimal(c.text), c.value) << '"' << c.text << '"';
    // The program's own numbers, written with a point.
    EXPECT_EQ(platform::ParsePointDecimal("+2.44"), 2.44);
    EXPECT_EQ(platform::ParsePointDecimal("-0.50"), -0.5);
    EXPECT_EQ(platform::ParsePointDecimal("2,44"), std::nullopt);
    EXPECT_EQ(platform::ParsePointDecimal(""), std::nullopt);
}

TEST(Numbers, FixedFormatIgnoresTheUserLocale) {
    // Under a decimal-comma locale the program still writes points.
    // make test installs this locale: without it the case would prove nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(FormatFixed(63.98, 2), "63.98");
    // The separator comes from the third argument, not from the locale.
    EXPECT_EQ(FormatFixed(2.75, 3, ','), "2,750");
    EXPECT_EQ(FormatFixed(197.8580, 2), "197.86");
    EXPECT_EQ(FormatFixed(0.97560, 4), "0.9756");
    // The locale belongs to the whole process, so later tests would inherit the decimal comma.
    std::setlocale(LC_ALL, "C");
}
