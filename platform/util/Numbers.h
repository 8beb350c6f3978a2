#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Locale-independent number text. The program formats with "." whatever the
// user's locale, and reads the catalogue files' decimal commas explicitly.

// A whole decimal integer with optional sign and surrounding blanks; nullopt for
// "", "12abc", overflow of 32 bits and anything else that is not an integer.
std::optional<int> ParseInt(std::string_view text);

// A decimal number written with a comma as separator ("2,75", "3", "-0,5").
// A point anywhere, or anything that is not a number, gives nullopt.
std::optional<double> ParseCommaDecimal(std::string_view text);
// The same written with a point, as the program writes numbers ("2.44", "-0.5").
std::optional<double> ParsePointDecimal(std::string_view text);

// Fixed-point text with `decimals` places and `separator` as decimal mark.
std::string FormatFixed(double value, int decimals, char separator = '.');

// Blanks and control characters removed from both ends.
std::string Trim(std::string_view text);

}  // namespace platform
