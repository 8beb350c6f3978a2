#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "adapter/AdapterPort.h"
#include "diagnostics/ResultSink.h"
#include "diagnostics/SequenceSettings.h"
#include "platform/app/TTimer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/serial/SerialPort.h"
#include "record/PostgresStore.h"
#include "record/Recorder.h"
#include "record/SyncWorker.h"
#include "setup/AdapterConnection.h"
#include "setup/SetupValues.h"
#include "shell/MainHost.h"
#include "shell/ModelCatalogue.h"
#include "shell/Settings.h"

class MainWindow;
class SpeedometerWindow;
class EngineWindow;
class InstructionWindow;
class AbsWindow;
class ThrottleWindow;
class SetupWindow;
class AboutWindow;
class ResetQuery;
class HistoryWindow;
class VideoDialog;
namespace diagnostics {
struct ChartColours;
struct VideoResult;
class DiagnosticWindow;
}  // namespace diagnostics
namespace Gtk {
class Window;
}
namespace platform {
class TForm;
}

namespace shell {

// What the program is made of where tests and tools differ from it.
struct ProgramParts {
    std::string appDir;                                                 // the program directory, with "/"
    std::string devDir = "/dev/";                                       // where the serial devices are listed
    std::function<std::unique_ptr<platform::SerialPort>()> makePort;    // the termios port in the program
    std::function<std::unique_ptr<platform::AudioOutput>()> makeAudio;  // SDL's sound output in the program
    std::function<std::string()> now = &record::LocalTimeNow;           // the history's clock
};

// The program's top level: it owns the windows, the adapter's serial port,
// the settings, the model catalogue, the chosen language and model, and the
// adapter connection the setup window shows, and hands each window what it
// needs when the window is made or opened. Module windows are made when first opened and then live
// until the program ends; the main window is made at once.
//
// One exists per program run (or test); the application object must exist
// before it and outlive it.
class Program : public MainHost, public diagnostics::ResultSink {
public:
    explicit Program(ProgramParts parts);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the main window; its start-up step follows 100 ms later.
    void Show();
    // The diagnostic sessions' result sink. A procedure began: kept as
    // pending, with a heartbeat while it runs; it drove or let go of a line;
    // it ended: its result kept (and tried again while it waits).
    void Begun(diagnostics::Procedure procedure) override;
    void LineDriven(bool on) override;
    void Finished(const diagnostics::Result& result) override;
    // The program ends: results still waiting are written, or else saved to a
    // file of their own that the next start merges into the history. What
    // to tell the user ("" when nothing waited).
    std::string SaveWaitingRecords();
    // Closes every open window, the main window last, which ends the program.
    void CloseAll();

    // The windows, made when first asked for.
    MainWindow& Main();
    // A module's window, made from its row when first asked for.
    platform::TForm& Window(Module module);
    SpeedometerWindow& Tacho();
    EngineWindow& Motronic();
    AbsWindow& Abs();
    ThrottleWindow& Tps();
    InstructionWindow& Hint();
    SetupWindow& Setup();
    AboutWindow& About();
    ResetQuery& Query();
    VideoDialog& Video();
    // The video window: lets the user choose a video of the lamp and reads it.
    std::optional<diagnostics::VideoResult> ReadVideo(diagnostics::Procedure reading);
    // Asks for the video file (the file chooser); tests answer it themselves.
    std::function<std::optional<std::string>(Gtk::Window& parent)> ChooseVideo;
    HistoryWindow& History();
    // Whether a window has been made (a run that never opens it never does).
    bool Made(Module module) const { return windows_.contains(module); }

    adapter::AdapterPort& Port() { return port_; }
    setup::AdapterConnection& Connection() { return connection_; }
    // Keeps every result; its store is opened at the first one.
    record::Recorder& Recorder() { return recorder_; }
    // What the record's session notes: version, adapter, port, language, model.
    record::SessionInfo RecordContext() const;
    // Before a reset: the question naming the codes last read (when asked for).
    bool ConfirmClear(diagnostics::Procedure reset);
    // After a completed reset: whether to read again now.
    bool OfferReadAgain();
    // With a shared history set: the store the history window reads (the
    // shared one while it answers, else nullptr) and what its status line
    // says; "" without one.
    record::Store* SharedStore();
    std::string SharedStatus() const;
    // The sender of this bench's results to the shared history; nullptr without one.
    record::SyncWorker* Sync() { return sync_.get(); }
    // The setup values as last read from the settings file or handed back by
    // the setup window.
    const setup::SetupValues& Values() const { return settings_.Setup(); }
    shell::Settings& Settings() { return settings_; }
    const shell::Catalogue& Catalogue() const { return catalogue_; }
    // The model chosen, or nullptr when none is (an empty catalogue).
    const TModel* SelectedModel() const;
    // Applies language `language` (an index into the language list): its
    // texts, help documents and connector picture, in every window made,
    // and in GTK's own dialogs.
    void ApplyLanguage(int language);
    // The diagnostic windows' timing values and chart colours from them.
    diagnostics::SequenceSettings DiagnosticSettings() const;
    diagnostics::ChartColours ChartColours() const;

    // MainHost
    void OpenModule(Module module) override;
    void StartUp() override;
    void LanguageChosen(int language) override { ApplyLanguage(language); }
    void ModelChosen(int model) override;
    void MainClosing() override;

private:
    // Shows catalogue position `model` (-1: none) and keeps it chosen.
    void ShowModel(int model);
    // A missing or empty catalogue, or figures no motorcycle has, said once at start-up.
    void ReportCatalogue();
    // How the owner makes and opens each module's window: one row per module.
    struct WindowRow {
        Module module;
        std::unique_ptr<platform::TForm> (*make)(Program&);
        void (*open)(Program&, platform::TForm&);
    };
    static const WindowRow& WindowRowOf(Module module);
    std::unique_ptr<platform::TForm> MakeHistory();
    std::unique_ptr<platform::TForm> MakeSetup();
    std::unique_ptr<platform::TForm> MakeTacho();
    void OpenDiagnostic(diagnostics::DiagnosticWindow& window);
    void OpenTacho();

    ProgramParts parts_;
    adapter::AdapterPort port_;
    setup::AdapterConnection connection_;
    shell::Settings settings_;
    shell::Catalogue catalogue_;
    record::Recorder recorder_;
    std::unique_ptr<record::PostgresStore> shared_;
    std::unique_ptr<record::Store> responsive_;  // shared_, asked off the window's thread
    std::string sharedProblem_;                  // why the shared store could not be opened last time
    record::StoreError::Reason sharedReason_ = record::StoreError::Reason::Other;  // and of what kind
    bool showingShared_ = false;  // the history window read the shared store last
    std::unique_ptr<record::SyncWorker> sync_;
    platform::TTimer retryRecords_{5000};
    platform::TTimer heartbeat_{5000};  // while a procedure runs
    // The model and final drives the speedometer window was last given.
    std::optional<int> tachoModel_;
    int language_ = 1;  // the language applied last
    int model_ = -1;    // the model chosen, a catalogue position
    bool tachoDrivesGiven_ = false;

    // Windows last: they go first, while the port is still there; the
    // module windows before the pop-up and the query they use.
    std::unique_ptr<InstructionWindow> hint_;
    std::unique_ptr<ResetQuery> query_;
    std::unique_ptr<VideoDialog> video_;
    std::map<Module, std::unique_ptr<platform::TForm>> windows_;
    std::unique_ptr<MainWindow> main_;
};

}  // namespace shell
