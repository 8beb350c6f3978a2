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
#include "record/SqliteStore.h"
#include "record/HistoryWindow.h"
#include "setup/AboutWindow.h"
#include "setup/PortScan.h"
#include "setup/ResetQuery.h"
#include "setup/StandardColors.h"
#include "setup/SetupWindow.h"
#include "shell/HistoryCommand.h"
#include "shell/MainWindow.h"
#include "shell/SettingsSchema.h"
#include "shell/Tell.h"
#include "speedometer/SpeedometerWindow.h"

namespace shell {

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
    platform::TForm::SetCloseCaption([] { return i18n::Text("common.close"); });
    recorder_.SetReport([](const std::string& message) {
        platform::Application->Desk().MessageBox(message, i18n::Text("record.title"));
    });
    // Results that wait (a busy or full file) are tried again every few seconds.
    retryRecords_.OnTimer = [this](platform::TTimer& t) {
        if (recorder_.Flush(false)) t.SetEnabled(false);
    };
    heartbeat_.OnTimer = [this](platform::TTimer&) {
        recorder_.Heartbeat();
        if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
    };
    // The speedometer's tone follows the kept volume.
    settings_.Listen([this](shell::Settings::Change change) {
        if (change == shell::Settings::Change::Volume && tacho_) tacho_->SetVolume(settings_.Volume());
    });
    main_ = std::make_unique<MainWindow>(parts_.appDir, *this);
}

Program::~Program() {
    // Whatever way the program ends, no output stays driven.
    adapter::ReleaseOutputs(port_);
}

void Program::Show() { main_->show(); }

MainWindow& Program::Main() { return *main_; }

InstructionWindow& Program::Hint() {
    if (!hint_) hint_ = std::make_unique<InstructionWindow>(parts_.appDir);
    return *hint_;
}

ResetQuery& Program::Query() {
    if (!query_) query_ = std::make_unique<ResetQuery>();
    return *query_;
}

HistoryWindow& Program::History() {
    if (!history_)
        history_ = std::make_unique<HistoryWindow>(
            [this] {
                recorder_.Flush();  // what waits is written first, when it can be
                return recorder_.Open();
            },
            [this] { return recorder_.LastProblem(); }, RecordsPath(parts_.appDir));
    return *history_;
}

AboutWindow& Program::About() {
    if (!about_) about_ = std::make_unique<AboutWindow>();
    return *about_;
}

SetupWindow& Program::Setup() {
    if (!setup_) {
        setup_ = std::make_unique<SetupWindow>(parts_.appDir, parts_.devDir, connection_, settings_.Setup());
        setup_->ReadValues = [this] { return settings_.ReadSetup(); };
        setup_->SaveValues = [this](const setup::SetupValues& v) { settings_.SetSetup(v); };
    }
    return *setup_;
}

SpeedometerWindow& Program::Tacho() {
    if (!tacho_) {
        tacho_ = std::make_unique<SpeedometerWindow>(parts_.appDir, parts_.makeAudio());
        tacho_->SetVolume(settings_.Volume());
        tacho_->OnKeep = [this](const speedometer::ResultFigures& figures) {
            const std::string problem = recorder_.KeepSpeedometer(RecordContext(), figures);
            if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
            platform::Application->Desk().MessageBox(problem.empty() ? i18n::Text("record.kept") : problem,
                                                     i18n::Text("record.title"));
        };
    }
    return *tacho_;
}

namespace {
template <class Window>
std::unique_ptr<Window> MakeDiagnostic(Program& program) {
    return std::make_unique<Window>(diagnostics::DiagnosticLinks{
        program.Port(), program.Hint(), [&program] { program.OpenModule(Module::Setup); },
        [&program](int shortMs, int longMs) { return program.Query().Ask(shortMs, longMs); },
        [&program](diagnostics::Procedure reset) { return program.ConfirmClear(reset); },
        [&program] { return program.OfferReadAgain(); }, program});
}
}  // namespace

EngineWindow& Program::Motronic() {
    if (!motronic_) motronic_ = MakeDiagnostic<EngineWindow>(*this);
    return *motronic_;
}

AbsWindow& Program::Abs() {
    if (!abs_) abs_ = MakeDiagnostic<AbsWindow>(*this);
    return *abs_;
}

ThrottleWindow& Program::Tps() {
    if (!tps_) tps_ = MakeDiagnostic<ThrottleWindow>(*this);
    return *tps_;
}

bool Program::Made(Module module) const {
    switch (module) {
        case Module::Tacho: return tacho_ != nullptr;
        case Module::Motronic: return motronic_ != nullptr;
        case Module::Abs: return abs_ != nullptr;
        case Module::Tps: return tps_ != nullptr;
        case Module::Setup: return setup_ != nullptr;
        case Module::About: return about_ != nullptr;
        case Module::History: return history_ != nullptr;
    }
    return false;
}

void Program::Begun(diagnostics::Procedure procedure) {
    recorder_.Begin(RecordContext(), procedure);
    heartbeat_.SetEnabled(true);
    if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
}

void Program::LineDriven(bool on) { recorder_.LineDriven(on); }

void Program::Finished(const diagnostics::Result& result) {
    recorder_.Keep(RecordContext(), result);
    if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
}

std::string Program::SaveWaitingRecords() {
    // A last try, within the file's busy time.
    if (recorder_.WaitingCount() == 0 || recorder_.Flush()) return "";
    const std::string file = WaitingRecordsPath(RecordsPath(parts_.appDir));
    try {
        record::SqliteStore store(file);
        const std::size_t saved = recorder_.SaveWaiting(store);
        return record::Format(i18n::Text("record.waiting_saved"), {std::to_string(saved), file});
    } catch (const record::StoreError& e) {
        return record::Format(i18n::Text("record.waiting_lost"), {std::to_string(recorder_.WaitingCount())}) + "\n" +
               e.what();
    }
}

void Program::CloseAll() {
    // A box left open would keep its caller, and so the program, waiting.
    platform::AnswerOpenDialogs();
    platform::TForm* modules[] = {query_.get(), about_.get(), history_.get(), setup_.get(),
                                  tps_.get(),   abs_.get(),   hint_.get(),    motronic_.get()};
    for (platform::TForm* form : modules)
        if (form) form->Close();
    if (tacho_) {
        if (auto* trip = tacho_->TripCounterMade()) trip->Close();
        tacho_->Close();
    }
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

void Program::StartUp() {
    settings_.Read();
    main_->ShowLanguage(settings_.Language());
    main_->SetSupportAddress(settings_.SupportAddress());
    const std::string config = parts_.appDir + "config/";
    catalogue_.models = LoadModels(config + kModelsFileName);
    catalogue_.finalDrives = LoadFinalDrives(config + kFinalDrivesFileName);
    main_->ShowModels(catalogue_.models);
    // Without a catalogue the kept model stays kept for when it is back.
    ShowModel(catalogue_.models.empty() ? -1 : SelectStoredModel(settings_.Model(), catalogue_.models.size()));

    // The setup window's settings read, without the window: the expert mode,
    // then the stored port as the port list would match it.
    const auto ports = setup::ScanPorts(parts_.devDir);
    const int match = setup::MatchStoredPort(ports, Values().port);
    connection_.HideStatus();
    connection_.SetExpert(Values().expert);
    connection_.Connect(match >= 0 ? ports[static_cast<std::size_t>(match)] : std::string());

    ApplyLanguage(settings_.Language());
    // Said once everything has started, in the user's language; the adapter
    // is looked for meanwhile.
    ReportCatalogue();
}

void Program::ReportCatalogue() {
    const std::string modelsFile = parts_.appDir + "config/" + kModelsFileName;
    if (catalogue_.models.empty()) {
        platform::Application->Desk().MessageBox(record::Format(i18n::Text("unitmain.catalogue_missing"), {modelsFile}),
                                                 "TORVAN");
        return;
    }
    const auto wrong = ImplausibleFigures(catalogue_.models, catalogue_.finalDrives);
    if (wrong.empty()) return;
    const std::string drivesFile = parts_.appDir + "config/" + kFinalDrivesFileName;
    std::string text = record::Format(i18n::Text("unitmain.catalogue_implausible"), {modelsFile + ", " + drivesFile});
    for (const auto& line : wrong) text += "\n" + line;
    platform::Application->Desk().MessageBox(text, "TORVAN");
}

const TModel* Program::SelectedModel() const {
    if (model_ < 0 || static_cast<std::size_t>(model_) >= catalogue_.models.size()) return nullptr;
    return &catalogue_.models[static_cast<std::size_t>(model_)];
}

void Program::ShowModel(int model) {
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

    main_->ShowLanguage(language);
    main_->ApplyCaptions();
    if (tacho_) {
        tacho_->SetDefaultUnits();
        tacho_->ApplyCaptions();
    }
    if (motronic_) motronic_->ApplyCaptions();
    if (abs_) abs_->ApplyCaptions();
    if (tps_) tps_->ApplyCaptions();
    if (hint_) hint_->ApplyCaptions();
    if (about_) about_->ApplyCaptions();
    if (history_) history_->ApplyCaptions();
}

record::SessionInfo Program::RecordContext() const {
    record::SessionInfo s;
    s.version = TORVAN_VERSION;
    if (port_.Active()) s.adapterKind = std::string(port_.Kind().Key());
    if (!connection_.Status().failed) s.adapterName = connection_.Status().text;
    s.port = port_.Device;
    s.language = i18n::FallbackCode(i18n::LanguageCode(language_));
    if (const auto* model = SelectedModel()) {
        s.modelSection = std::to_string(model->Section);
        s.modelName = model->Name;
    }
    return s;
}

bool Program::ConfirmClear(diagnostics::Procedure reset) {
    if (!Values().confirmClear) return true;
    const bool engine = reset == diagnostics::Procedure::MotronicReset;
    const auto last = recorder_.LastReading(engine ? record::Kind::MotronicReading : record::Kind::AbsReading);
    std::string text = i18n::Text("record.clear_none");
    if (last && record::ReadsEmpty(*last)) {
        text = i18n::Text("record.clear_nothing");
    } else if (last) {
        // Only the faults: "4444 no fault" beside them is nothing to clear.
        record::EntrySummary summary{*last, "", ""};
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
    platform::Application->Terminate();
}

template <class Window>
void Program::OpenDiagnostic(Window& window) {
    // The monitor's queries must not mix with the window's own.
    connection_.StopMonitor();
    window.Prepare(DiagnosticSettings(), ChartColours());
    window.ShowModal();
}

void Program::OpenTacho() {
    auto& tacho = Tacho();
    if (!tachoDrivesGiven_) {
        tacho.SetFinalDrives(catalogue_.finalDrives);
        tachoDrivesGiven_ = true;
        tachoModel_.reset();
    }
    // The model chosen in the main window, given again only when it changed.
    if (tachoModel_ != model_) {
        tacho.ShowModel(SelectedModel(), main_->ModelPicture(model_));
        tachoModel_ = model_;
    }
    tacho.ShowModal();
    settings_.SetVolume(tacho.Volume());
}

void Program::OpenModule(Module module) {
    switch (module) {
        case Module::Tacho: OpenTacho(); break;
        case Module::Motronic: OpenDiagnostic(Motronic()); break;
        case Module::Abs: OpenDiagnostic(Abs()); break;
        case Module::Tps: OpenDiagnostic(Tps()); break;
        case Module::Setup: Setup().ShowModal(); break;
        case Module::About: About().ShowModal(); break;
        case Module::History: History().ShowModal(); break;
    }
}

}  // namespace shell
