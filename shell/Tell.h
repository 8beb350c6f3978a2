#pragma once
#include <string>

namespace shell {

// While the program ends on a signal nobody may be at the screen to close a
// message box: what it says goes to standard error instead.
void ReportToStandardError(bool on);
// Says `text` to the user: a message box, or standard error while the
// program ends on a signal.
void Tell(const std::string& text);

}  // namespace shell
