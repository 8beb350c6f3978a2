#include "i18n/Languages.h"

#include <algorithm>
#include <cctype>

namespace i18n {

const std::array<Language, kLanguageCount> kLanguages = {{
    {"Deutschland", "de_DE"},
    {"England", "en_EN"},
    {"France", "fr_FR"},
    {"Italia", "it_IT"},
    {"Nederland", "nl_NL"},
    {"Portugal", "pt_PT"},
    {"España", "es_ES"},
    {"Polska", "pl_PL"},
    {"Danmark", "dk_DK"},
    {"Schweiz", "che_CHE"},
    {"Norge", "nor_NOR"},
}};

std::string LanguageCode(int index) {
    if (index < 0 || index >= kLanguageCount) return "en_EN";
    return kLanguages[static_cast<std::size_t>(index)].code;
}

std::string FallbackCode(const std::string& code) { return code.substr(0, code.find('_')); }

std::string HelpSuffix(const std::string& code) {
    std::string s = FallbackCode(code);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

}  // namespace i18n
