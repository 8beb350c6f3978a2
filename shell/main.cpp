#include <glib-unix.h>
#include <gtkmm.h>

#include <csignal>
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/app/GtkDesktop.h"
#include "platform/util/AppDir.h"
#include "platform/widgets/Style.h"
#include "shell/Forms.h"
#include "shell/unitMain.h"

namespace {
// SIGINT and SIGTERM end the program the orderly way: every window closes as if
// the user closed it, so outputs are released and the settings are written.
gboolean OnTerminateSignal(gpointer) {
    shell::CloseAllForms();
    return G_SOURCE_CONTINUE;
}
}  // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    platform::InstallStyle();
    platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::make_unique<platform::GtkDesktop>());
    g_unix_signal_add(SIGINT, OnTerminateSignal, nullptr);
    g_unix_signal_add(SIGTERM, OnTerminateSignal, nullptr);

    shell::CreateForms(platform::ProgramDir());
    Form1->show();
    while (!app.Terminated()) app.HandleMessage();
    shell::DestroyForms();
    return 0;
}
