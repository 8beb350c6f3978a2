#include <fontconfig/fontconfig.h>
#include <glib-unix.h>
#include <gtkmm.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapter/CrashRelease.h"
#include "diagnostics/Timings.h"
#include "platform/app/Application.h"
#include "platform/app/GLibLoop.h"
#include "platform/app/GtkDesktop.h"
#include "platform/app/SessionBus.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/serial/PosixSerialPort.h"
#include "platform/util/AppDir.h"
#include "platform/widgets/Style.h"
#include "record/Recorder.h"
#include "shell/CommandLine.h"
#include "shell/HistoryCommand.h"
#include "shell/Program.h"
#include "shell/SettingsFile.h"
#include "shell/SettingsSchema.h"
#include "shell/Tell.h"
#include "shell/VideoCommand.h"

namespace {
// SIGINT, SIGTERM, SIGHUP (the terminal or the desktop session closed) and
// SIGQUIT end the program the orderly way: every window closes as if the user
// closed it, so outputs are released and the settings are written. Nobody may
// be there to answer a message box, so a failed save goes to standard error.
gboolean OnTerminateSignal(gpointer program) {
    shell::ReportToStandardError(true);
    static_cast<shell::Program*>(program)->CloseAll();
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

// GLib's own source handles SIGINT, SIGTERM and SIGHUP; SIGQUIT it refuses,
// so that one comes through a self-pipe that the loop watches.
int quitPipe[2] = {-1, -1};
void OnQuitSignal(int) {
    const char byte = 'q';
    [[maybe_unused]] const auto n = ::write(quitPipe[1], &byte, 1);
}
gboolean OnQuitPipe(gint, GIOCondition, gpointer data) { return OnTerminateSignal(data); }

void AddTerminateSignal(int sig, shell::Program& program) {
    if (sig != SIGQUIT) {
        g_unix_signal_add(sig, OnTerminateSignal, &program);
        return;
    }
    if (!g_unix_open_pipe(quitPipe, FD_CLOEXEC, nullptr)) return;
    g_unix_set_fd_nonblocking(quitPipe[1], TRUE, nullptr);
    g_unix_fd_add(quitPipe[0], G_IO_IN, OnQuitPipe, &program);
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGQUIT, &action, nullptr);
}
}  // namespace

int main(int argc, char** argv) {
    // A shared history's server that does not answer is given up on after
    // a few seconds, not after the system's own minutes (a setting of the
    // user's own wins).
    setenv("PGCONNECT_TIMEOUT", "5", 0);
    const shell::CommandLine options = shell::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.action) {
        case shell::CommandLine::Action::Version: std::fputs(shell::VersionText().c_str(), stdout); return 0;
        case shell::CommandLine::Action::Help: std::fputs(shell::UsageText().c_str(), stdout); return 0;
        case shell::CommandLine::Action::Error:
            std::fprintf(stderr, "torvan: %s\n%s", options.error.c_str(), shell::UsageText().c_str());
            return 2;
        case shell::CommandLine::Action::History:
        case shell::CommandLine::Action::Report:
        case shell::CommandLine::Action::Backup:
        case shell::CommandLine::Action::Import:
        case shell::CommandLine::Action::Sync: {
            // No display needed: the texts in the saved language, the record read.
            const std::string appDir = platform::ProgramDir();
            shell::ApplySavedLanguage(appDir);
            const std::string records = shell::RecordsPath(appDir);
            const std::string database =
                shell::ReadRecordSettings(shell::SettingsFile(shell::SettingsPath(appDir))).database;
            try {
                if (const std::string moved = shell::ImportOldRecords(appDir); !moved.empty())
                    std::cerr << "torvan: " << moved << '\n';
            } catch (const record::StoreError& e) {
                std::cerr << "torvan: " << record::ProblemText(e) << '\n';
                return 1;
            }
            switch (options.action) {
                case shell::CommandLine::Action::History:
                    return shell::PrintHistory(records, std::cout, std::cerr, database);
                case shell::CommandLine::Action::Sync:
                    return shell::SyncHistory(records, database, std::cout, std::cerr);
                case shell::CommandLine::Action::Backup:
                    return shell::BackUpHistory(records, options.file, std::cout, std::cerr);
                case shell::CommandLine::Action::Import:
                    return shell::ImportHistory(records, options.file, std::cout, std::cerr, database);
                default:
                    return shell::WriteReport(records, options.reportEntry, options.reportFile, std::cerr, database);
            }
        }
        case shell::CommandLine::Action::ReadVideo: {
            // No display needed: the texts in the saved language, the timing of Setup.
            const std::string appDir = platform::ProgramDir();
            shell::ApplySavedLanguage(appDir);
            const auto values = shell::ReadSetupValues(shell::SettingsFile(shell::SettingsPath(appDir)));
            return shell::ReadVideoCommand(options.file, options.abs, diagnostics::SettingsFromTimings(values.timing),
                                           std::cout, std::cerr);
        }
        case shell::CommandLine::Action::Run: break;
    }
    // The font configuration is read (its caches mapped) on a second core
    // while the toolkit starts and the main window is built; the first text
    // laid out would otherwise wait for it.
    std::thread fonts([] { FcInit(); });
    platform::KeepSessionBusFromAutolaunching();
    Gtk::Main kit(argc, argv);
    platform::InstallStyle();
    Glib::add_exception_handler(sigc::ptr_fun(&OnHandlerException));
    adapter::InstallCrashRelease();
    adapter::InstallExitRelease();
    platform::TApplication app(std::make_unique<platform::GLibLoop>(), std::make_unique<platform::GtkDesktop>());
    shell::Program program({platform::ProgramDir(), options.devDir,
                            [] { return std::make_unique<platform::PosixSerialPort>(); },
                            [] { return std::make_unique<platform::SdlAudioOutput>(); }});
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) AddTerminateSignal(sig, program);

    fonts.join();
    program.Show();
    while (!app.Terminated()) app.HandleMessage();
    // Results the history could not take yet are not lost with the program.
    if (const std::string waiting = program.SaveWaitingRecords(); !waiting.empty()) shell::Tell(waiting);
    return 0;
}
