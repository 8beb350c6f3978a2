#pragma once
#include <string>

namespace i18n {

// The gettext language list for one of our languages, best first:
// "de_CH:de" for Swiss German, "da_DK:da" for Danish, "en" for English.
std::string LibraryLanguageList(int index);

// Makes the message catalogues of the libraries we use (GTK's file and print
// dialogs, its stock buttons) speak our chosen language: sets LANGUAGE and,
// since gettext ignores LANGUAGE under the plain C locale, moves a C message
// locale to C.UTF-8. Setting the message locale again also drops the
// translations gettext has cached, so a change of language shows at once.
// Call it from the main thread before other threads read the environment.
void UseLanguageForLibraries(int index);

}  // namespace i18n
