#pragma once
#include <array>
#include <functional>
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
// The language a first start picks from the user's locale: the first entry
// of the LANGUAGE list that names one of ours, else LC_ALL, LC_MESSAGES,
// LANG (da -> Danish, nb/nn/no -> Norwegian, de_CH -> Swiss German);
// English when none does. `env` reads a variable (getenv in the program).
int LanguageFromLocale(const std::function<const char*(const char*)>& env);

// The code up to its first underscore: "che_CHE" -> "che".
std::string FallbackCode(const std::string& code);
// The fallback code in capitals, as the help buttons show it.
std::string HelpSuffix(const std::string& code);

}  // namespace i18n
