#include <gtest/gtest.h>

#include <map>
#include <string>

#include "i18n/Languages.h"

// A first start picks the language from the locale, the way the C library
// reads it: the LANGUAGE list first (its first entry we have wins), then the
// first of LC_ALL, LC_MESSAGES, LANG that is set; English when none fits.
TEST(LanguageFromLocale, FollowsTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "en_EN"},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
        {{{"LANG", "de_CH.UTF-8"}}, "che_CHE"},
        {{{"LANG", "da_DK.UTF-8"}}, "dk_DK"},
        {{{"LANG", "nb_NO.UTF-8"}}, "nor_NOR"},
        {{{"LANG", "nn_NO"}}, "nor_NOR"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_PT"},
        {{{"LANG", "sv_SE.UTF-8"}}, "en_EN"},
        {{{"LANG", "C.UTF-8"}}, "en_EN"},
        {{{"LANGUAGE", "sv:fr_FR:de"}, {"LANG", "de_DE.UTF-8"}}, "fr_FR"},
        {{{"LANGUAGE", "sv"}, {"LANG", "it_IT.UTF-8"}}, "it_IT"},
        {{{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "pl_PL"}, {"LANG", "nl_NL"}}, "es_ES"},
        {{{"LC_MESSAGES", "pl_PL.UTF-8@euro"}, {"LANG", "nl_NL"}}, "pl_PL"},
        {{{"LC_ALL", ""}, {"LANG", "nl_NL"}}, "nl_NL"},
    };
    for (const auto& c : cases) {
        const auto env = [&c](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(i18n::LanguageCode(i18n::LanguageFromLocale(env)), c.expected) << shown;
    }
}
