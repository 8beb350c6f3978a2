/*
 * Keeps the help documents and connector picture of the current language in two file-wide
 * variables, which the setters replace whole and the help functions read. There is no locking, so
 * setting and reading belong on one thread.
 */
#include "i18n/HelpDocuments.h"

#include <utility>

#include "i18n/OpenDocument.h"
#include "platform/util/AppDir.h"

namespace i18n {

namespace {
std::array<HelpChoice, kHelpTopicCount> current;
std::string connectorPicture;
}  // namespace

void SetCurrentConnectorPicture(std::string path) { connectorPicture = std::move(path); }

const std::string& CurrentConnectorPicture() { return connectorPicture; }

void SetCurrentHelp(const std::array<HelpChoice, kHelpTopicCount>& choices) { current = choices; }

// Before the first SetCurrentHelp the path and caption are empty. The reference shows later
// choices too, since the array is overwritten in place.
const HelpChoice& CurrentHelp(HelpTopic topic) { return current[static_cast<std::size_t>(topic)]; }

bool HelpAvailable(HelpTopic topic) { return platform::FileExists(CurrentHelp(topic).path); }

void OpenHelp(HelpTopic topic) {
    OpenOrSay(CurrentHelp(topic).path, Viewer::Pdf);
}

}  // namespace i18n
