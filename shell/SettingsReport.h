#pragma once
#include <string>

#include "shell/SettingsFile.h"

namespace shell {

// Saves `file`. A failure is shown to the user, each distinct problem once per
// run, and the caller goes on; false when nothing was saved.
bool SaveAndReport(const SettingsFile& file);
// Says (once per run) that an existing settings file could not be read and is
// left as it is.
void ReportIfUnreadable(const SettingsFile& file);
// While the program ends on a signal nobody may be at the screen to close a
// message box: reports then go to standard error instead.
void ReportToStandardError(bool on);
// Says `text` to the user the same way: a message box, or standard error
// while the program ends on a signal.
void Tell(const std::string& text);

}  // namespace shell
