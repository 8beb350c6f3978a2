#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace i18n {

// The table of the program's translatable texts. Each has an identifier such as
// "unitmain.k_tachometer", a German default and a current value that every
// window shows; a language change rewrites the current values.

std::size_t Count();
std::string_view Identifier(std::size_t index);
std::string_view GermanDefault(std::size_t index);
// Identifiers are matched without regard to case.
std::optional<std::size_t> IndexOf(std::string_view identifier);

// The current text of a string; throws std::out_of_range for an unknown identifier.
const std::string& Text(std::string_view identifier);
void SetText(std::size_t index, std::string value);
void ResetToGerman();

}  // namespace i18n
