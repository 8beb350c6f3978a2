/*
 * Puts settings problems before the user without stopping the caller. A failed save or an
 * unreadable file goes through ReportOnce, while Tell repeats whatever it is given; a shared flag
 * sends both to standard error.
 */
#include "shell/SettingsReport.h"

#include <cstdio>
#include <set>

#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"

namespace shell {

namespace {
bool toStandardError = false;

// The key enters the set before the text is shown, so a repeat raised meanwhile stays silent.
void ReportOnce(const std::string& key, const std::string& text) {
    static std::set<std::string> reported;
    if (!reported.insert(key).second) return;
    if (toStandardError || !platform::Application)
        std::fprintf(stderr, "TORVAN: %s\n", text.c_str());
    else
        platform::Application->MessageBox(text);
}
}  // namespace

bool SaveAndReport(const SettingsFile& file) {
    try {
        file.Save();
        return true;
    } catch (const SettingsWriteError& e) {
        // Keyed without the translated heading, so a language change does not repeat the message.
        ReportOnce(e.what(), i18n::Text("settings.not_saved") + "\n" + e.what());
        return false;
    }
}

void ReportIfUnreadable(const SettingsFile& file) {
    if (file.LoadFailure().empty()) return;
    const std::string text = UnreadableSettingsText(file.Path(), file.LoadFailure());
    ReportOnce(text, text);
}

void ReportToStandardError(bool on) { toStandardError = on; }

void Tell(const std::string& text) {
    if (toStandardError || !platform::Application)
        std::fprintf(stderr, "TORVAN: %s\n", text.c_str());
    else
        platform::Application->MessageBox(text);
}

}  // namespace shell
