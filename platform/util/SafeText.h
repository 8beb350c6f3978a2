#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The longest text from a data file or the adapter that a window shows; far
// beyond any real model name, translation or adapter name.
inline constexpr std::size_t kMaxShownChars = 300;

// `text` made fit for a widget: invalid UTF-8 becomes replacement characters
// (U+FFFD) and anything past `maxChars` characters is cut off, so neither a
// broken nor a huge file can garble or freeze a window.
std::string SafeText(std::string_view text, std::size_t maxChars = kMaxShownChars);

}  // namespace platform
