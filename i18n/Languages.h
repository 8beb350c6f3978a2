#pragma once
#include <array>
#include <string>

namespace i18n {

struct Language {
    const char* entry;  // text of the language chooser
    const char* code;   // e.g. "de_DE"
};

inline constexpr int kLanguageCount = 11;
extern const std::array<Language, kLanguageCount> kLanguages;

// The language code of an index; an index outside 0..10 gives "en_EN".
std::string LanguageCode(int index);
// The code up to its first underscore: "che_CHE" -> "che".
std::string FallbackCode(const std::string& code);
// The fallback code in capitals, as the help buttons show it.
std::string HelpSuffix(const std::string& code);

}  // namespace i18n
