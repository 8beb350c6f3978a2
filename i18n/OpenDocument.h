#pragma once
#include <string>

namespace i18n {

// What a document needs to be shown: the message when nothing on the desktop
// can show it names what to install.
enum class Viewer { Pdf, Image, Mail };

// Opens `pathOrUri` with the desktop's default program. When the file is
// missing, or no program could be started for it, the user is told which
// file (or address) it was and what to install, in the current language.
// True when a program was started.
bool OpenOrSay(const std::string& pathOrUri, Viewer viewer, const std::string& shownAs = "");

}  // namespace i18n
