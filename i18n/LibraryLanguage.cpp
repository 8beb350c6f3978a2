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
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    std::string name = current ? current : "C";
    if (name == "C" || name == "POSIX") name = "C.UTF-8";
    // Setting the same locale again is a no-op for the C library, so step
    // through "C" to make gettext drop its cached translations.
    std::setlocale(LC_MESSAGES, "C");
    if (!std::setlocale(LC_MESSAGES, name.c_str())) std::setlocale(LC_MESSAGES, current ? current : "C");
}

}  // namespace i18n
