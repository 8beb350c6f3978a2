/*
 * Shows a text in a message box, or on standard error when the flag is set or no application
 * object exists.
 */
#include "shell/Tell.h"

#include <cstdio>

#include "platform/app/Application.h"

namespace shell {

namespace {
bool toStandardError = false;
}  // namespace

void ReportToStandardError(bool on) { toStandardError = on; }

void Tell(const std::string& text) {
    if (toStandardError || !platform::Application)
        std::fprintf(stderr, "TORVAN: %s\n", text.c_str());
    else
        platform::Application->MessageBox(text);
}

}  // namespace shell
