#pragma once
#include "i18n/HelpPaths.h"

namespace i18n {

// The help documents of the language applied last; the language change sets
// them, every window's help button reads them.
void SetCurrentHelp(const std::array<HelpChoice, kHelpTopicCount>& choices);
const HelpChoice& CurrentHelp(HelpTopic topic);
// The connector picture of the language applied last; "" before any.
void SetCurrentConnectorPicture(std::string path);
const std::string& CurrentConnectorPicture();
// Whether the current document of `topic` exists.
bool HelpAvailable(HelpTopic topic);
// Opens the current document of `topic` with the desktop's viewer; says so
// when it is missing or no viewer is installed.
void OpenHelp(HelpTopic topic);

}  // namespace i18n
