#pragma once
#include <array>
#include <string>

namespace diagnostics {

// A known engine fault code and the text shown for it.
struct TCodeText {
    std::string Code;
    std::string Text;
};

// The engine unit's known codes, in table order (the texts follow the language).
inline constexpr std::array<const char*, 13> kMotronicCodes = {"1111", "1122", "1133", "1223", "1224", "1215", "2342",
                                                               "2341", "2343", "2344", "2345", "4444", "0000"};

// The engine code table with the current language's texts.
std::array<TCodeText, 13> MotronicCodeTableTexts();
// The ABS fault texts by pulse count: element i is pulse count i (element 0 unused).
std::array<std::string, 9> AbsTextsCurrent();

}  // namespace diagnostics
