#include "shell/Program.h"

#include "adapter/OutputRelease.h"
#include "adapter/InstructionWindow.h"
#include "diagnostics/unitABS.h"
#include "diagnostics/unitMotronic.h"
#include "diagnostics/unitTPS.h"
#include "i18n/Languages.h"
#include "i18n/LibraryLanguage.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/app/GtkDesktop.h"
#include "record/EntryText.h"
#include "record/SqliteStore.h"
#include "record/unitHistory.h"
#include "setup/PortScan.h"
#include "setup/StandardColors.h"
#include "setup/ResetQuery.h"
#include "setup/AboutWindow.h"
#include "setup/unitSetup.h"
#include "shell/HistoryCommand.h"
#include "shell/SettingsReport.h"
#include "shell/SettingsSchema.h"
#include "shell/unitMain.h"
#include "speedometer/unitTacho.h"

namespace shell {

TProgram::TProgram(ProgramParts parts)
    : parts_(std::move(parts)),
      port_(parts_.makePort()),
      connection_(port_, *platform::Application),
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
    recorder_.SetReport(
        [](const std::string& message) { platform::Application->Desk().MessageBox(message, i18n::Text("record.title")); });
    // Results that wait (a busy or full file) are tried again every few seconds.
    retryRecords_.OnTimer = [this](platform::TTimer& t) {
        if (recorder_.Flush(false)) t.SetEnabled(false);
    };
    heartbeat_.OnTimer = [this](platform::TTimer&) {
        recorder_.Heartbeat();
        if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
    };
    main_ = std::make_unique<TForm1>(parts_.appDir, *this);
}

TProgram::~TProgram() {
    // Whatever way the program ends, no output stays driven.
    adapter::ReleaseOutputs(port_);
}

void TProgram::Show() { main_->show(); }

TForm1& TProgram::Main() { return *main_; }

InstructionWindow& TProgram::Hint() {
    if (!hint_) hint_ = std::make_unique<InstructionWindow>(parts_.appDir);
    return *hint_;
}

ResetQuery& TProgram::Query() {
    if (!query_) query_ = std::make_unique<ResetQuery>();
    return *query_;
}

THistoryForm& TProgram::History() {
    if (!history_)
        history_ = std::make_unique<THistoryForm>(
            [this] {
                recorder_.Flush();  // what waits is written first, when it can be
                return recorder_.Open();
            },
            [this] { return recorder_.LastProblem(); }, RecordsPath(parts_.appDir));
    return *history_;
}

AboutWindow& TProgram::About() {
    if (!about_) about_ = std::make_unique<AboutWindow>();
    return *about_;
}

TFormSetup& TProgram::Setup() {
    if (!setup_) {
        setup_ = std::make_unique<TFormSetup>(parts_.appDir, parts_.devDir, connection_, values_);
        setup_->ReadValues = [this] { return ReadSetupFile(); };
        setup_->SaveValues = [this](const setup::SetupValues& v) { SaveSetupFile(v); };
    }
    return *setup_;
}

TFormTacho& TProgram::Tacho() {
    if (!tacho_) {
        tacho_ = std::make_unique<TFormTacho>(parts_.appDir, parts_.makeAudio());
        tacho_->SetVolume(volume_);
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
std::unique_ptr<Window> MakeDiagnostic(TProgram& program) {
    return std::make_unique<Window>(diagnostics::DiagnosticLinks{
        program.Port(), program.Hint(), [&program] { program.OpenModule(Module::Setup); },
        [&program](int shortMs, int longMs) { return program.Query().Ask(shortMs, longMs); },
        [&program](diagnostics::Procedure reset) { return program.ConfirmClear(reset); },
        [&program] { return program.OfferReadAgain(); }, program});
}
}  // namespace

TFormMotronic& TProgram::Motronic() {
    if (!motronic_) motronic_ = MakeDiagnostic<TFormMotronic>(*this);
    return *motronic_;
}

TFormABS& TProgram::Abs() {
    if (!abs_) abs_ = MakeDiagnostic<TFormABS>(*this);
    return *abs_;
}

TFormTPS& TProgram::Tps() {
    if (!tps_) tps_ = MakeDiagnostic<TFormTPS>(*this);
    return *tps_;
}

bool TProgram::Made(Module module) const {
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

void TProgram::Begun(diagnostics::Procedure procedure) {
    recorder_.Begin(RecordContext(), procedure);
    heartbeat_.SetEnabled(true);
    if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
}

void TProgram::LineDriven(bool on) { recorder_.LineDriven(on); }

void TProgram::Finished(const diagnostics::Result& result) {
    recorder_.Keep(RecordContext(), result);
    if (recorder_.WaitingCount() > 0) retryRecords_.SetEnabled(true);
}

std::string TProgram::SaveWaitingRecords() {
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

void TProgram::CloseAll() {
    // A box left open would keep its caller, and so the program, waiting.
    platform::AnswerOpenDialogs();
    platform::TForm* modules[] = {query_.get(), about_.get(), history_.get(), setup_.get(), tps_.get(),
                                  abs_.get(),   hint_.get(),  motronic_.get()};
    for (platform::TForm* form : modules)
        if (form) form->Close();
    if (tacho_) {
        if (auto* trip = tacho_->TripCounterMade()) trip->Close();
        tacho_->Close();
    }
    main_->Close();
}

diagnostics::SequenceSettings TProgram::DiagnosticSettings() const {
    return diagnostics::SettingsFromTimings(values_.timing);
}

diagnostics::ChartColours TProgram::ChartColours() const {
    const auto& grid = setup::ColorAt(values_.gridColor, setup::kDefaultGridColor);
    const auto& line = setup::ColorAt(values_.lineColor, setup::kDefaultLineColor);
    return {{grid.r, grid.g, grid.b}, {line.r, line.g, line.b}};
}

setup::SetupValues TProgram::ReadSetupFile() {
    const SettingsFile file(SettingsPath(parts_.appDir));
    ReportIfUnreadable(file);
    values_ = ReadSetupValues(file);
    return values_;
}

void TProgram::SaveSetupFile(const setup::SetupValues& values) {
    values_ = values;
    SettingsFile file(SettingsPath(parts_.appDir));
    WriteSetupValues(file, values);
    SaveAndReport(file);
}

void TProgram::StartUp() {
    // The setup window's settings read, without the window: its values, the
    // expert mode, then the stored port as the port list would match it.
    ReadSetupFile();
    const auto ports = setup::ScanPorts(parts_.devDir);
    const int match = setup::MatchStoredPort(ports, values_.port);
    connection_.HideStatus();
    connection_.SetExpert(values_.expert);
    connection_.Connect(match >= 0 ? ports[static_cast<std::size_t>(match)] : std::string());
}

void TProgram::LanguageApplied(int language) {
    language_ = language;
    // GTK's own dialogs (files, printing) follow the chosen language too.
    i18n::UseLanguageForLibraries(language);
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

record::SessionInfo TProgram::RecordContext() const {
    record::SessionInfo s;
    s.version = TORVAN_VERSION;
    if (port_.Active()) s.adapterKind = std::string(port_.Kind().Key());
    if (!connection_.Status().failed) s.adapterName = connection_.Status().text;
    s.port = port_.Device;
    s.language = i18n::FallbackCode(i18n::LanguageCode(language_));
    if (const auto* model = main_->SelectedModel()) {
        s.modelSection = std::to_string(model->Section);
        s.modelName = model->Name;
    }
    return s;
}

bool TProgram::ConfirmClear(diagnostics::Procedure reset) {
    if (!values_.confirmClear) return true;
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

bool TProgram::OfferReadAgain() {
    return platform::Application->Desk().Ask(i18n::Text("record.read_again"), i18n::Text("record.title"),
                                             i18n::Text("record.read_now"), i18n::Text("record.later"));
}

void TProgram::SetVolume(double volume) {
    volume_ = volume;
    if (tacho_) tacho_->SetVolume(volume);
}

void TProgram::ReleaseAdapter() { adapter::ReleaseOutputs(port_); }

template <class Window>
void TProgram::OpenDiagnostic(Window& window) {
    // The monitor's queries must not mix with the window's own.
    connection_.StopMonitor();
    window.Prepare(DiagnosticSettings(), ChartColours());
    window.ShowModal();
}

void TProgram::OpenTacho() {
    auto& tacho = Tacho();
    if (!tachoDrivesGiven_) {
        tacho.SetFinalDrives(main_->FinalDrives);
        tachoDrivesGiven_ = true;
        tachoModel_.reset();
    }
    // The model chosen in the main window, given again only when it changed.
    if (tachoModel_ != model_) {
        tacho.ShowModel(main_->SelectedModel(), main_->SelectedModelPicture());
        tachoModel_ = model_;
    }
    tacho.ShowModal();
    volume_ = tacho.Volume();
}

void TProgram::OpenModule(Module module) {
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
