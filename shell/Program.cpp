/*
 * Owns the adapter port, settings, catalogue, recorder and windows, and carries control between
 * them. The main window calls in through the host methods: StartUp loads settings and catalogue
 * and passes them on, and OpenModule finds a table row that both makes the module's window, on
 * first use, and opens it. Diagnostic windows report back when a procedure begins or finishes.
 * Their results go to the recorder, with a timer to retry what could not be written and, if a
 * shared database is set, a worker that passes them on. The adapter outputs are released on
 * closing and again on destruction.
 */
#include "shell/Program.h"

#include "adapter/InstructionWindow.h"
#include "adapter/OutputRelease.h"
#include "diagnostics/AbsWindow.h"
#include "diagnostics/EngineWindow.h"
#include "diagnostics/ThrottleWindow.h"
#include "i18n/HelpDocuments.h"
#include "i18n/Languages.h"
#include "i18n/LibraryLanguage.h"
#include "i18n/PoReader.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/app/GtkDesktop.h"
#include "platform/util/AppDir.h"
#include "record/EntryText.h"
#include "record/HistoryWindow.h"
#include "record/SqliteStore.h"
#include "setup/AboutWindow.h"
#include "setup/PortScan.h"
#include "setup/ResetQuery.h"
#include "setup/SetupWindow.h"
#include "setup/StandardColors.h"
#include "shell/HistoryCommand.h"
#include "shell/MainWindow.h"
#include "shell/ResponsiveStore.h"
#include "shell/SettingsSchema.h"
#include "shell/Tell.h"
#include "speedometer/SpeedometerWindow.h"
#include "video/VideoDialog.h"
#include "video/VideoLines.h"

namespace shell {

// The recorder is given a function that makes its store, not a store. Moving old records, opening
// the file and merging waiting results thus happen together, in that order, when the recorder
// calls it.
Program::Program(ProgramParts parts)
    : parts_(std::move(parts)),
      port_(parts_.makePort()),
      connection_(port_, *platform::Application),
      settings_(SettingsPath(parts_.appDir), &Tell),
      recorder_(
          [this] {
              // An earlier build tree's record moves to the user's folder once.
              if (const std::string moved = ImportOldRecords(parts_.appDir); !moved.empty())
                  platform::Application->Desk().MessageBox(moved, i18n::Text("record.title"));
              auto store = std::make_unique<record::SqliteStore>(RecordsPath(parts_.appDir));
              // Results an earlier run could not write join the history.
              MergeWaitingRecords(*store, RecordsPath(parts_.appDir));
              return store;
          },
          parts_.now) {
    // Given as a function, so the caption is looked up when it is needed and follows the language
    // in use.
    platform::TForm::SetCloseCaption([] { return i18n::Text("common.close"); });
    recorder_.SetReport([](const std::string& message) {
        platform::Application->Desk().MessageBox(message, i18n::Text("record.title"));
    });
    // Results that wait (a busy or full file) are tried again every few seconds.
    retryRecords_.OnTimer = [this](platform::TTimer& t) {
        // The timer stops once Flush succeeds. Every place here that may leave a result waiting
        // checks WaitingCount and switches it on again.
        if (recorder_.Flush(false)) t.SetEnabled(false);
    };
    heartbeat_.OnTimer = [this](platform::TTimer&) {
        recorder_.Heartbeat();
        if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
    };
    // The speedometer's tone follows the kept volume.
    settings_.Listen([this](shell::Settings::Change change) {
        // Made is asked first because Tacho() would build the window just to set its volume.
        if (change == shell::Settings::Change::Volume && Made(Module::Tacho)) Tacho().SetVolume(settings_.Volume());
    });
    main_ = std::make_unique<MainWindow>(parts_.appDir, *this);
}

Program::~Program() {
    // Whatever way the program ends, no output stays driven.
    adapter::ReleaseOutputs(port_);
}

void Program::Show() { main_->show(); }

MainWindow& Program::Main() { return *main_; }

// Made on the first call and kept. CloseAll and ApplyLanguage test the pointer instead of calling
// this, so they do not create a window only to close or translate it.
InstructionWindow& Program::Hint() {
    if (!hint_) hint_ = std::make_unique<InstructionWindow>(parts_.appDir);
    return *hint_;
}

VideoDialog& Program::Video() {
    if (!video_) video_ = std::make_unique<VideoDialog>();
    return *video_;
}

std::optional<diagnostics::VideoResult> Program::ReadVideo(diagnostics::Procedure reading) {
    // The file dialog needs the asking window as its parent: the ABS window for an ABS reading,
    // the engine window for any other procedure. The casts give both branches one type.
    Gtk::Window& parent = reading == diagnostics::Procedure::AbsReading ? static_cast<Gtk::Window&>(Abs())
                                                                        : static_cast<Gtk::Window&>(Motronic());
    // ChooseVideo, when set, takes the place of the file dialog. No file chosen and no reading
    // taken both end in nullopt.
    const auto file = ChooseVideo ? ChooseVideo(parent) : Video().ChooseFile(parent);
    if (!file) return std::nullopt;
    const auto taken = Video().Read(*file, reading, DiagnosticSettings());
    if (!taken) return std::nullopt;
    return diagnostics::VideoResult{taken->result, video::VideoReadingLines(*taken)};
}

ResetQuery& Program::Query() {
    if (!query_) query_ = std::make_unique<ResetQuery>();
    return *query_;
}

std::unique_ptr<platform::TForm> Program::MakeHistory() {
    // The window gets functions, not a store, so the choice between shared and local history is
    // made anew each time it asks. The stores stay owned by this object and its recorder.
    auto history = std::make_unique<HistoryWindow>(
        [this]() -> record::Store* {
            recorder_.Flush();  // what waits is written first, when it can be
            if (record::Store* shared = SharedStore()) return shared;
            return recorder_.Open();
        },
        [this] { return recorder_.LastProblem(); }, RecordsPath(parts_.appDir));
    history->SharedStatus = [this] { return SharedStatus(); };
    return history;
}

// Null tells the caller to show the local history. showingShared_ is cleared at the start and set
// only on success, so every early return leaves it right; when the server is the cause, the
// problem and reason are kept for SharedStatus.
record::Store* Program::SharedStore() {
    const std::string& database = settings_.Record().database;
    showingShared_ = false;
    if (database.empty()) return nullptr;
    // The sender's latest pass says whether the server answers: asking it
    // here would hold the window up when it is slow or away.
    if (const auto latest = sync_ ? sync_->Latest() : std::nullopt; latest && !latest->reached) {
        sharedProblem_ = latest->problem;
        sharedReason_ = latest->reason;
        return nullptr;
    }
    // Connected once and then reused. A failed attempt leaves shared_ empty, so the next call
    // tries again.
    if (!shared_) {
        // Connecting, and every call after it, runs off the window's thread;
        // the history window takes no input meanwhile.
        std::function<void(bool)> busy = [this](bool waiting) {
            if (Made(Module::History)) History().set_sensitive(!waiting);
        };
        try {
            // RunAside returns the finished store or lets the StoreError through to the catch
            // below, so the local name captured by reference is still alive while the connection
            // is made.
            shared_ = RunAside(*platform::Application, busy,
                               [&] { return std::make_unique<record::PostgresStore>(database); });
        } catch (const record::StoreError& e) {
            sharedProblem_ = e.what();
            sharedReason_ = e.reason();
            return nullptr;
        }
        // Built on *shared_, so the two belong together: replacing the connection means replacing
        // this wrapper too.
        responsive_ = std::make_unique<ResponsiveStore>(*shared_, *platform::Application, std::move(busy));
    }
    sharedProblem_.clear();
    showingShared_ = true;
    return responsive_.get();
}

// Starts from the worker's latest pass and corrects it by what the history window really shows.
// With the local history in view the status says not reached, even if the worker got through, and
// gives the problem SharedStore noted. With the shared one in view and no pass ended yet, it says
// reached.
std::string Program::SharedStatus() const {
    if (settings_.Record().database.empty()) return "";
    record::SyncResult status;
    if (const auto latest = sync_ ? sync_->Latest() : std::nullopt) status = *latest;
    if (!showingShared_) {
        status.reached = false;
        if (!sharedProblem_.empty()) {
            status.problem = sharedProblem_;
            status.reason = sharedReason_;
        }
    } else if (!status.reached && status.problem.empty()) {
        status.reached = true;  // read just now; the first pass has not ended yet
    }
    return SharedStatusText(status) + "\n" +
           i18n::Text(showingShared_ ? "record.shared_showing" : "record.shared_local");
}

std::unique_ptr<platform::TForm> Program::MakeSetup() {
    // The callbacks hold this object's pointer, which stays valid because the window is kept in
    // windows_ and is not handed out.
    auto setup = std::make_unique<SetupWindow>(parts_.appDir, parts_.devDir, connection_, settings_.Setup());
    setup->ReadValues = [this] { return settings_.ReadSetup(); };
    setup->SaveValues = [this](const setup::SetupValues& v) { settings_.SetSetup(v); };
    return setup;
}

std::unique_ptr<platform::TForm> Program::MakeTacho() {
    auto tacho = std::make_unique<SpeedometerWindow>(parts_.appDir, parts_.makeAudio());
    // Set here because the settings listener passes over a window that has not been made yet.
    tacho->SetVolume(settings_.Volume());
    tacho->OnKeep = [this](const speedometer::ResultFigures& figures) {
        // An empty text means the result was kept. One that could not be written may be waiting
        // instead, so the retry timer is looked at whatever comes back.
        const std::string problem = recorder_.KeepSpeedometer(RecordContext(), figures);
        if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
        if (sync_) sync_->Wake();
        platform::Application->Desk().MessageBox(problem.empty() ? i18n::Text("record.kept") : problem,
                                                 i18n::Text("record.title"));
    };
    return tacho;
}

namespace {
// The three diagnostic windows take the same links, so one template makes them all. Port and hint
// window are passed as objects, which creates the hint window at this point; the other links are
// functions that ask the program only when they are called. They hold a reference to it, so it
// must outlive the window.
template <class Window>
std::unique_ptr<platform::TForm> MakeDiagnostic(Program& program) {
    return std::make_unique<Window>(diagnostics::DiagnosticLinks{
        program.Port(), program.Hint(), [&program] { program.OpenModule(Module::Setup); },
        [&program](int shortMs, int longMs) { return program.Query().Ask(shortMs, longMs); },
        [&program](diagnostics::Procedure reset) { return program.ConfirmClear(reset); },
        [&program] { return program.OfferReadAgain(); }, program,
        [&program](diagnostics::Procedure reading) { return program.ReadVideo(reading); }});
}

void ShowModal(Program&, platform::TForm& window) { window.ShowModal(); }
}  // namespace

// Each row pairs how a window is made, once, with how it is opened, every time. The table is
// static so that the reference returned stays valid. The casts to DiagnosticWindow rely on the
// make function in the same row.
const Program::WindowRow& Program::WindowRowOf(Module module) {
    static const WindowRow rows[] = {
        {Module::Tacho, [](Program& p) { return p.MakeTacho(); }, [](Program& p, platform::TForm&) { p.OpenTacho(); }},
        {Module::Motronic, &MakeDiagnostic<EngineWindow>,
         [](Program& p, platform::TForm& w) { p.OpenDiagnostic(static_cast<diagnostics::DiagnosticWindow&>(w)); }},
        {Module::Abs, &MakeDiagnostic<AbsWindow>,
         [](Program& p, platform::TForm& w) { p.OpenDiagnostic(static_cast<diagnostics::DiagnosticWindow&>(w)); }},
        {Module::Tps, &MakeDiagnostic<ThrottleWindow>,
         [](Program& p, platform::TForm& w) { p.OpenDiagnostic(static_cast<diagnostics::DiagnosticWindow&>(w)); }},
        {Module::Setup, [](Program& p) { return p.MakeSetup(); }, &ShowModal},
        {Module::About, [](Program&) -> std::unique_ptr<platform::TForm> { return std::make_unique<AboutWindow>(); },
         &ShowModal},
        {Module::History, [](Program& p) { return p.MakeHistory(); }, &ShowModal},
    };
    for (const WindowRow& row : rows)
        if (row.module == module) return row;
    throw std::logic_error("a module without a window");
}

platform::TForm& Program::Window(Module module) {
    // A reference to the map's own entry, empty on the first request, so the window made below is
    // stored for later calls.
    auto& window = windows_[module];
    if (!window) window = WindowRowOf(module).make(*this);
    return *window;
}

// These casts are not checked at run time. They hold as long as the table makes exactly this class
// for the module.
SpeedometerWindow& Program::Tacho() { return static_cast<SpeedometerWindow&>(Window(Module::Tacho)); }
EngineWindow& Program::Motronic() { return static_cast<EngineWindow&>(Window(Module::Motronic)); }
AbsWindow& Program::Abs() { return static_cast<AbsWindow&>(Window(Module::Abs)); }
ThrottleWindow& Program::Tps() { return static_cast<ThrottleWindow&>(Window(Module::Tps)); }
SetupWindow& Program::Setup() { return static_cast<SetupWindow&>(Window(Module::Setup)); }
AboutWindow& Program::About() { return static_cast<AboutWindow&>(Window(Module::About)); }
HistoryWindow& Program::History() { return static_cast<HistoryWindow&>(Window(Module::History)); }

// Beginning a record may itself leave something waiting, hence the look at the count at the end.
void Program::Begun(diagnostics::Procedure procedure) {
    recorder_.Begin(RecordContext(), procedure);
    heartbeat_.SetEnabled(true);
    if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
}

void Program::LineDriven(bool on) { recorder_.LineDriven(on); }

void Program::Finished(const diagnostics::Result& result) {
    recorder_.Keep(RecordContext(), result);
    if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
    // Woken after Keep, because the worker reads the local record file and should find the new
    // result in it. Without a shared database there is no worker.
    if (sync_) sync_->Wake();
}

// Returns the text to show the user, empty when nothing is left waiting. What still cannot be
// written goes to a second file beside the record, and the recorder's opening function merges that
// file in on a later run.
std::string Program::SaveWaitingRecords() {
    // A last try, within the file's busy time.
    if (recorder_.WaitingCount() == 0 || recorder_.Flush()) return "";
    const std::string file = WaitingRecordsPath(RecordsPath(parts_.appDir));
    try {
        record::SqliteStore store(file);
        const std::size_t saved = recorder_.SaveWaiting(store);
        return record::Format(i18n::Text("record.waiting_saved"), {std::to_string(saved), file});
    } catch (const record::StoreError& e) {
        // The second file failed too, so the message gives the number of results still waiting and
        // the store's own error.
        return record::Format(i18n::Text("record.waiting_lost"), {std::to_string(recorder_.WaitingCount())}) + "\n" +
               e.what();
    }
}

// Closes from the inside out: open dialogs, then helper windows, then module windows with whatever
// they own, and the main window last.
void Program::CloseAll() {
    // A box left open would keep its caller, and so the program, waiting.
    platform::AnswerOpenDialogs();
    if (query_) query_->Close();
    if (hint_) hint_->Close();
    if (video_) video_->Close();
    for (auto& [module, window] : windows_) {
        window->CloseOwned();
        window->Close();
    }
    // Last, because closing the main window leads to MainClosing, which ends the program.
    main_->Close();
}

diagnostics::SequenceSettings Program::DiagnosticSettings() const {
    return diagnostics::SettingsFromTimings(Values().timing);
}

diagnostics::ChartColours Program::ChartColours() const {
    const auto& grid = setup::ColorAt(Values().gridColor, setup::kDefaultGridColor);
    const auto& line = setup::ColorAt(Values().lineColor, setup::kDefaultLineColor);
    return {{grid.r, grid.g, grid.b}, {line.r, line.g, line.b}};
}

// The settings are read first because nearly every later step draws on them. The catalogue
// follows, then the adapter, then the language, and messages to the user come at the end.
void Program::StartUp() {
    settings_.Read();
    // This bench's results go to the shared history in the background.
    if (const std::string database = settings_.Record().database; !database.empty())
        sync_ = std::make_unique<record::SyncWorker>(
            [local = RecordsPath(parts_.appDir), database](const std::string& lastStoreUid) {
                // Works on its own copies of path and database name, as it runs beside the
                // window's thread. A database changed in the settings later does not reach it.
                return record::SyncOnce(local, database, lastStoreUid);
            });
    main_->ShowLanguage(settings_.Language());
    main_->SetSupportAddress(settings_.SupportAddress());
    const std::string config = parts_.appDir + "config/";
    catalogue_.models = LoadModels(config + kModelsFileName);
    catalogue_.finalDrives = LoadFinalDrives(config + kFinalDrivesFileName);
    // The names go in before the model is shown, because ShowModels leaves the list without a
    // selection.
    main_->ShowModels(catalogue_.models);
    // Without a catalogue the kept model stays kept for when it is back.
    ShowModel(catalogue_.models.empty() ? -1 : SelectStoredModel(settings_.Model(), catalogue_.models.size()));

    // The setup window's settings read, without the window: the expert mode,
    // then the stored port as the port list would match it.
    const auto ports = setup::ScanPorts(parts_.devDir);
    // A negative match means the stored port is not among those found; Connect then gets an empty
    // name.
    const int match = setup::MatchStoredPort(ports, Values().port);
    connection_.HideStatus();
    connection_.SetExpert(Values().expert);
    connection_.Connect(match >= 0 ? ports[static_cast<std::size_t>(match)] : std::string());

    // Comes after the model is shown: ApplyCaptions fills the model list again and keeps the row
    // it finds selected.
    ApplyLanguage(settings_.Language());
    // Said once everything has started, in the user's language; the adapter
    // is looked for meanwhile.
    ReportCatalogue();
}

void Program::ReportCatalogue() {
    const std::string modelsFile = parts_.appDir + "config/" + kModelsFileName;
    // With no models the report ends here, and the final drives are not judged either.
    if (catalogue_.models.empty()) {
        platform::Application->Desk().MessageBox(record::Format(i18n::Text("unitmain.catalogue_missing"), {modelsFile}),
                                                 "TORVAN");
        return;
    }
    const auto wrong = ImplausibleFigures(catalogue_.models, catalogue_.finalDrives);
    if (wrong.empty()) return;
    const std::string drivesFile = parts_.appDir + "config/" + kFinalDrivesFileName;
    // Both files are named because a line below can come from either.
    std::string text = record::Format(i18n::Text("unitmain.catalogue_implausible"), {modelsFile + ", " + drivesFile});
    for (const auto& line : wrong) text += "\n" + line;
    platform::Application->Desk().MessageBox(text, "TORVAN");
}

// Null covers both no choice (-1) and a position beyond the catalogue. The pointer leads into
// catalogue_.models, so it must not be kept across a reload of that list.
const TModel* Program::SelectedModel() const {
    if (model_ < 0 || static_cast<std::size_t>(model_) >= catalogue_.models.size()) return nullptr;
    return &catalogue_.models[static_cast<std::size_t>(model_)];
}

void Program::ShowModel(int model) {
    // Set first, since SelectedModel below reads it.
    model_ = model;
    if (model >= 0) settings_.SetModel(model);
    main_->ShowModel(SelectedModel(), model);
}

void Program::ModelChosen(int model) { ShowModel(model); }

void Program::ApplyLanguage(int language) {
    language_ = language;
    settings_.SetLanguage(language);
    const std::string code = i18n::LanguageCode(language);
    // The fallback file, then the language's own; each one that exists sets every text.
    for (const std::string& file : i18n::TranslationFiles(parts_.appDir, code))
        if (platform::FileExists(file)) i18n::ApplyPoFile(file);
    // Help documents of the language, else the English ones.
    i18n::SetCurrentHelp(i18n::ChooseHelp(parts_.appDir, code));
    i18n::SetCurrentConnectorPicture(i18n::ConnectorPicture(parts_.appDir, code));
    // GTK's own dialogs (files, printing) follow the chosen language too.
    i18n::UseLanguageForLibraries(language);

    // The windows are told only after the texts, help and connector picture are in place, because
    // ApplyCaptions reads the new texts at once.
    main_->ShowLanguage(language);
    main_->ApplyCaptions();
    if (hint_) hint_->LanguageApplied();
    if (video_) video_->LanguageApplied();
    for (auto& [module, window] : windows_) window->LanguageApplied();
}

// Takes the state at the moment of the call, so a procedure's start and its result can carry
// different contexts. Fields with nothing to report keep their initial values.
record::SessionInfo Program::RecordContext() const {
    record::SessionInfo s;
    s.version = TORVAN_VERSION;
    if (port_.Active()) s.adapterKind = std::string(port_.Kind().Key());
    // The status text serves as the adapter's name only when the connection has not failed.
    if (!connection_.Status().failed) s.adapterName = connection_.Status().text;
    s.port = port_.Device;
    s.language = i18n::FallbackCode(i18n::LanguageCode(language_));
    s.bench = settings_.Record().bench;
    if (const auto* model = SelectedModel()) {
        // The section number is recorded rather than the list position, which shifts when a
        // section before it is added or removed.
        s.modelSection = std::to_string(model->Section);
        s.modelName = model->Name;
    }
    return s;
}

// True means the clearing may go ahead, which is also the answer when the user has switched the
// question off.
bool Program::ConfirmClear(diagnostics::Procedure reset) {
    if (!Values().confirmClear) return true;
    // Any procedure other than the Motronic reset is treated as the ABS one, for the reading
    // looked up and for the title.
    const bool engine = reset == diagnostics::Procedure::MotronicReset;
    const auto last = recorder_.LastReading(engine ? record::Kind::MotronicReading : record::Kind::AbsReading);
    // Stands when no earlier reading is known. A reading without faults, or one with codes to
    // list, replaces it below.
    std::string text = i18n::Text("record.clear_none");
    if (last && record::ReadsEmpty(*last)) {
        text = i18n::Text("record.clear_nothing");
    } else if (last) {
        // Only the faults: "4444 no fault" beside them is nothing to clear.
        record::EntrySummary summary{*last, "", ""};
        // Codes 4444 and 1223 leave only 1223 in the question.
        std::erase(summary.codes, std::string("4444"));
        text = record::Format(i18n::Text("record.clear_codes"), {record::ResultText(summary, true)});
    }
    return platform::Application->Desk().Ask(text, i18n::Text(engine ? "unitmain.mot_me_5" : "unitmain.abs_me_2"),
                                             i18n::Text("record.clear"), i18n::Text("record.cancel"));
}

bool Program::OfferReadAgain() {
    return platform::Application->Desk().Ask(i18n::Text("record.read_again"), i18n::Text("record.title"),
                                             i18n::Text("record.read_now"), i18n::Text("record.later"));
}

void Program::MainClosing() {
    // The outputs first: saving may wait on the user (a message box).
    adapter::ReleaseOutputs(port_);
    settings_.SaveMain();
    // Comes last, as a message box during saving still needs the running event loop.
    platform::Application->Terminate();
}

void Program::OpenDiagnostic(diagnostics::DiagnosticWindow& window) {
    // The monitor's queries must not mix with the window's own.
    connection_.StopMonitor();
    // The window is kept between openings, so timings and colours are handed over each time in
    // case the setup has changed them.
    window.Prepare(DiagnosticSettings(), ChartColours());
    window.ShowModal();
}

void Program::OpenTacho() {
    auto& tacho = Tacho();
    if (!tachoDrivesGiven_) {
        tacho.SetFinalDrives(catalogue_.finalDrives);
        tachoDrivesGiven_ = true;
        // An empty optional differs from every number, -1 included, so the comparison below hands
        // the model over on the first opening even when none is chosen.
        tachoModel_.reset();
    }
    // The model chosen in the main window, given again only when it changed.
    if (tachoModel_ != model_) {
        tacho.ShowModel(SelectedModel(), main_->ModelPicture(model_));
        tachoModel_ = model_;
    }
    tacho.ShowModal();
    // Read after ShowModal returns, so what is kept is the volume the user left the window with.
    settings_.SetVolume(tacho.Volume());
}

// The window is made, if need be, before the row's open function receives it. Whether the chosen
// model allows the module is not asked here; the main window sees to that by disabling buttons.
void Program::OpenModule(Module module) { WindowRowOf(module).open(*this, Window(module)); }

}  // namespace shell
