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

// A toolkit signal handler (a button click, a drawing) that throws lands
// here, in the same place the event loop's own timers report to.
void OnHandlerException() {
    try {
        throw;
    } catch (const std::exception& e) {
        platform::ShowFault(e.what());
    } catch (...) {
        platform::ShowFault("an unknown error in an event handler");
    }
}
}  // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    platform::InstallStyle();
    Glib::add_exception_handler(sigc::ptr_fun(&OnHandlerException));
    platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::make_unique<platform::GtkDesktop>());
    g_unix_signal_add(SIGINT, OnTerminateSignal, nullptr);
    g_unix_signal_add(SIGTERM, OnTerminateSignal, nullptr);

    shell::CreateForms(platform::ProgramDir());
    Form1->show();
    while (!app.Terminated()) app.HandleMessage();
    shell::DestroyForms();
    return 0;
}
