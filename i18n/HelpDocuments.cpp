#include "i18n/HelpDocuments.h"

#include "platform/app/Application.h"
#include "platform/util/AppDir.h"

namespace i18n {

namespace {
std::array<HelpChoice, kHelpTopicCount> current;
}

void SetCurrentHelp(const std::array<HelpChoice, kHelpTopicCount>& choices) { current = choices; }

const HelpChoice& CurrentHelp(HelpTopic topic) { return current[static_cast<std::size_t>(topic)]; }

bool HelpAvailable(HelpTopic topic) { return platform::FileExists(CurrentHelp(topic).path); }

void OpenHelp(HelpTopic topic) {
    if (HelpAvailable(topic)) platform::Application->OpenDocument(CurrentHelp(topic).path);
}

}  // namespace i18n
