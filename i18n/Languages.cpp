/*
 * Maps the index by which the program knows a language to its code, and picks an index from the
 * user's locale variables. LanguageFromLocale hands LocaleLanguage one locale name at a time and
 * returns a position in kLanguages; LanguageCode turns such a position into a code, which
 * FallbackCode and HelpSuffix shorten. The tables are constant, so the calls need no order.
 */
#include "i18n/Languages.h"

#include <algorithm>
#include <cctype>

namespace i18n {

// The order matters: LocaleLanguage returns positions in this table as bare numbers, and the lists
// in LibraryLanguage.cpp follow the same order.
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

namespace {
// The index of a locale name such as "de_CH.UTF-8" or "nb", or -1.
int LocaleLanguage(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    name = name.substr(0, name.find_first_of(".@"));
    const std::string language = name.substr(0, name.find('_'));
    const std::string region = name.find('_') == std::string::npos ? "" : name.substr(name.find('_') + 1);
    // Has to come before the table, where "de" alone gives 0: "de_CH.UTF-8" is "de_ch" by now and
    // gives 9.
    if (language == "de" && region == "ch") return 9;
    static const std::pair<const char*, int> kKnown[] = {{"de", 0}, {"en", 1}, {"fr", 2}, {"it", 3}, {"nl", 4},
                                                         {"pt", 5}, {"es", 6}, {"pl", 7}, {"da", 8}, {"nb", 10},
                                                         {"nn", 10}, {"no", 10}};
    for (const auto& [code, index] : kKnown)
        if (language == code) return index;
    return -1;
}
}  // namespace

int LanguageFromLocale(const std::function<const char*(const char*)>& env) {
    if (const char* list = env("LANGUAGE"); list && *list) {
        std::string entries = list;
        for (std::size_t start = 0; start <= entries.size();) {
            // After the last colon, end is the size, so start moves past it and the loop stops.
            // "sv:da" skips "sv" and gives 8.
            const std::size_t end = std::min(entries.find(':', start), entries.size());
            if (const int index = LocaleLanguage(entries.substr(start, end - start)); index >= 0) return index;
            start = end + 1;
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(variable);
        if (!value || !*value) continue;
        // The first of these that is set decides, as it does for the C library.
        const int index = LocaleLanguage(value);
        // An unsupported name ends the search as well: LC_ALL=sv_SE gives 1 even when LANG is
        // de_DE.
        return index >= 0 ? index : 1;
    }
    return 1;
}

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
