#include "i18n/LibraryLanguage.h"

#include <clocale>
#include <cstdlib>

#include "i18n/Languages.h"

namespace i18n {

std::string LibraryLanguageList(int index) {
    static const char* const kLists[kLanguageCount] = {
        "de_DE:de", "en", "fr_FR:fr", "it_IT:it", "nl_NL:nl", "pt_PT:pt",
        "es_ES:es", "pl_PL:pl", "da_DK:da", "de_CH:de", "nb_NO:nb:no:nn",
    };
    return index >= 0 && index < kLanguageCount ? kLists[index] : "en";
}

void UseLanguageForLibraries(int index) {
    ::setenv("LANGUAGE", LibraryLanguageList(index).c_str(), 1);
    // A copy: the next setlocale call may overwrite the string it points to.
    const char* queried = std::setlocale(LC_MESSAGES, nullptr);
    const std::string current = queried ? queried : "C";
    const std::string wanted = current == "C" || current == "POSIX" ? "C.UTF-8" : current;
    // Setting the same locale again is a no-op for the C library, so step
    // through "C" to make gettext drop its cached translations.
    std::setlocale(LC_MESSAGES, "C");
    if (!std::setlocale(LC_MESSAGES, wanted.c_str())) std::setlocale(LC_MESSAGES, current.c_str());
}

}  // namespace i18n
