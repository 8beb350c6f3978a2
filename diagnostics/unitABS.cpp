#include "diagnostics/unitABS.h"

#include <chrono>

#include "adapter/unitHint.h"
#include "diagnostics/BreakSupport.h"
#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "setup/unitAbfrage.h"
#include "setup/unitSetup.h"
#include "shell/Forms.h"

int ResetLine = 1;
int ResetLimit = 0;
int ResetElapsed = 0;
int ResetAdapterKind = 0;

namespace {
std::string T(const char* id) { return i18n::Text(id); }

// How long the user-interface thread waits for the worker at its two meeting
// points. Starting or ending a break is one ioctl; this only bounds a driver
// that hangs.
constexpr std::chrono::milliseconds kWorkerMeet{2000};
}  // namespace

TFormABS::TFormABS()
    : TDiagnosticForm("ABS 1/2", 943, 513), Reset_Thread([](std::function<void()> call) {
          if (platform::Application) platform::Application->Loop().Post(std::move(call));
      }) {
    Place(Memo1, 8, 8, 526, 81);
    Place(ECProgressBar1, 11, 54, 517, 33);
    ECProgressBar1.hide();
    Place(BitBtn1, 540, 8, 120, 34);
    BitBtn1.set_label("READ ABS");
    Place(BitBtn4, 540, 53, 120, 34);
    BitBtn4.set_label("Reset ABS");
    PlaceHelpButton(BitBtn3, 696, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpAbs); });
    PlaceCloseButton(SpeedButton1, 832, 8, 102, 34);
    platform::Led* lamps[3] = {&LED_PIN_1, &LED_PIN_2, &LED_PIN_3};
    diagnostics::PlacePinLamps(*this, lamps, LedLabels, {832, 872, 910}, 60);
    Place(ECConfCurve1, 8, 96, 926, 410);

    BitBtn1.signal_clicked().connect([this] { BitBtn1Click(); });
    BitBtn4.signal_clicked().connect([this] { BitBtn4Click(); });
    Timer1.OnTimer = [this](platform::TTimer&) { Timer1Timer(); };
    TimerReadMotronic.OnTimer = [this](platform::TTimer&) { TimerReadMotronicTimer(); };
    TimerResetPin.OnTimer = [this](platform::TTimer&) { TimerResetPinTimer(); };
    Reset_Thread.OnExecute = [this](diagnostics::Worker& w) { Reset_ThreadExec(w); };
    Reset_Thread.OnFinish = [this] { Reset_ThreadEnd(); };
    Trace.Rebuild(0);
    ApplyCaptions();
}

// A break still held ends with the worker (its destructor stops and joins it).
TFormABS::~TFormABS() = default;

void TFormABS::ApplyCaptions() {
    BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpAbs).caption);
    AbsTexts = diagnostics::AbsTextsCurrent();
}

void TFormABS::FormShow() { Timer1.SetEnabled(true); }

void TFormABS::Timer1Timer() {
    Timer1.SetEnabled(false);
    Decoder.ErrorLines.clear();
    RunStartup({.copySettings =
                    [this] {
                        MaxPoints = int(FormSetup->SpinEdit_Max_Points.Value());
                        Decoder.TimeoutPulseABS = int(FormSetup->SpinEdit_Timeout_Puls_ABS.Value());
                        Decoder.TimeoutSignal = int(FormSetup->SpinEdit_Timeout_Signal.Value());
                        TimeoutIgnition = int(FormSetup->SpinEdit_Timeout_Ignition.Value());
                    },
                .lamps = {&LED_PIN_1, &LED_PIN_2, &LED_PIN_3},
                .readButton = &BitBtn1});
}

void TFormABS::BitBtn1Click() {
    if (!Port().Active() || Busy()) return;
    BusyScope busy(*this);
    BeginSequence();
    RESET_GRID();
    BitBtn1.set_sensitive(false);
    Memo1.Clear();
    Decoder.Clear();
    Memo1.Add(T("unitmain.abs_me_1") + "...");

    SHOW_HINT(1);
    const auto enableRead = [this] { BitBtn1.set_sensitive(true); };
    if (!AwaitIgnition(1, false, "unitmain.mot_me_8", enableRead)) return;
    SHOW_HINT(2);
    platform::Application->ProcessMessages();
    if (!AwaitIgnition(1, true, "unitmain.mot_me_9", enableRead)) return;
    SHOW_HINT(0);
    Memo1.Clear();
    Memo1.Add(T("unitmain.abs_me_1"));
    Decoder.Start();
    TimerReadMotronic.SetEnabled(true);
}

void TFormABS::TimerReadMotronicTimer() {
    if (inTick_) return;  // a tick falling due inside a smart adapter's exchange is left out
    inTick_ = true;
    KeepCadence(TimerReadMotronic);
    bool pin1 = false, pin2 = false, pin3 = false;
    if (adapter::READ_PINS(Port(), pin1, pin2, pin3)) {
        LED_PIN_1.SetActive(pin1);
        LED_PIN_2.SetActive(pin2);
        LED_PIN_3.SetActive(pin3);
    }
    inTick_ = false;
    if (!TimerReadMotronic.Enabled()) return;  // the window closed during the exchange
    const bool active = LED_PIN_2.Active();
    AddSample(active ? diagnostics::SignalTrace::kHigh : diagnostics::SignalTrace::kLow);
    if (!Decoder.Step(active)) return;
    TimerReadMotronic.SetEnabled(false);
    BitBtn1.set_sensitive(true);
    LED_PIN_1.SetActive(false);
    LED_PIN_2.SetActive(false);
    LED_PIN_3.SetActive(false);
    Memo1.Clear();
    for (const auto& line : Decoder.ResultLines(AbsTexts)) Memo1.Add(line);
}

void TFormABS::BitBtn4Click() {
    if (Busy()) return;
    BusyScope busy(*this);
    BeginSequence();
    RESET_GRID();
    FormAbfrage->ShowModal();
    const int H = FormAbfrage->Tag;
    if (Ending() || !Port().Active() || H < 0) return;
    Memo1.Clear();
    Memo1.Add(T("unitmain.abs_me_2"));
    Memo1.Add(T("unitmain.mot_me_6"));
    if (adapter::AdapterKind == 0 && diagnostics::FakedBreakReason(Port().Device)) {
        // A break that is only a short pulse cannot clear anything.
        Memo1.Clear();
        Memo1.Add(diagnostics::kBreakNotHeld);
        return;
    }

    SHOW_HINT(1);
    if (!AwaitIgnition(1, false, "unitmain.mot_me_8")) return;
    SHOW_HINT(0);
    SHOW_HINT(2);

    if (Reset_Thread.Running()) {
        SHOW_HINT(0);
        Memo1.Clear();
        Memo1.Add(diagnostics::WorkerBusy().what());
        return;
    }
    ResetLine = 1;
    ResetElapsed = 0;
    ResetLimit = TimeoutIgnition + 600000;
    ResetAdapterKind = adapter::AdapterKind;
    resetCompleted_ = false;
    breakRefused_ = false;
    workerError_.clear();
    if (ResetAdapterKind == 0) TimerResetPin.SetEnabled(true);
    Reset_Thread.Start();  // not running: checked above, on this thread
    lineHeld_ = true;
    // The worker's first step (break on, or "=11" sent) is done before the
    // ignition wait begins; the smart adapter's worker has returned by then.
    Reset_Thread.WaitStarted(kWorkerMeet);
    if (ResetAdapterKind == 1) Reset_Thread.Finish(kWorkerMeet);
    if (breakRefused_ || !workerError_.empty()) {
        ReleaseLine(true);
        SHOW_HINT(0);
        Memo1.Clear();
        Memo1.Add(breakRefused_ ? diagnostics::kBreakNotHeld : workerError_);
        return;
    }

    // The reset line is not left driven after a failed reset.
    if (!AwaitIgnition(1, true, "unitmain.mot_me_9", [this] { ReleaseLine(true); })) return;
    SHOW_HINT(0);
    ResetElapsed = 0;
    ResetLimit = H;
    LED_PIN_2.SetActive(true);
    TimerResetPin.SetEnabled(true);
    const bool held = RunHold(ResetElapsed, ResetLimit);
    LED_PIN_2.SetActive(false);
    if (!held) return;
    Memo1.Clear();
    Memo1.Add(T("unitmain.mot_me_7"));
}

void TFormABS::Reset_ThreadExec(diagnostics::Worker& worker) {
    auto& port = Port();
    try {
        if (ResetAdapterKind == 0) {
            port.SetBreak(true);
            worker.NotifyStarted();
            worker.WaitForStop();
            port.SetBreak(false);
        } else {
            port.WriteData(adapter::OutputCommand(ResetLine, true));
        }
    } catch (const platform::SerialError& e) {
        if (ResetAdapterKind == 0 && e.reason == platform::SerialFailure::Other) {
            breakRefused_ = true;
        } else {
            workerError_ = adapter::SerialErrorReason(e);
        }
    }
}

void TFormABS::Reset_ThreadEnd() {
    // A refused break or a port failure was shown by the reset itself; a hold
    // cut short (failed wait, window closed) has nothing to report.
    if (breakRefused_ || !workerError_.empty()) return;
    if (ResetAdapterKind == 0 && !resetCompleted_) return;
    if (!get_visible()) return;
    Memo1.Clear();
    Memo1.Add(T("unitmain.mot_me_7"));
}

void TFormABS::TimerResetPinTimer() {
    ResetElapsed += 100;
    if (ResetElapsed < ResetLimit) return;
    TimerResetPin.SetEnabled(false);
    resetCompleted_ = true;
    ReleaseLine(true);
}

void TFormABS::ReleaseLine(bool reopen) {
    TimerResetPin.SetEnabled(false);
    if (!lineHeld_) return;
    lineHeld_ = false;
    auto& port = Port();
    if (ResetAdapterKind == 0) {
        Reset_Thread.Terminate();
        Reset_Thread.Finish(kWorkerMeet);
        if (!reopen) return;
        try {
            port.SetActive(false);
            port.SetActive(true);
        } catch (const platform::SerialError& e) {
            Memo1.Add(adapter::SerialErrorReason(e));
        }
    } else if (port.Active()) {
        try {
            port.WriteData(adapter::OutputCommand(ResetLine, false));
        } catch (const platform::SerialError& e) {
            Memo1.Add(adapter::SerialErrorReason(e));
        }
    }
}

void TFormABS::FormClose() {
    Timer1.SetEnabled(false);
    TimerReadMotronic.SetEnabled(false);
    SHOW_HINT(0);
    RunClosing([this] { ReleaseLine(false); });
    // The port may already be closed (unplugged); the break's worker still ends.
    ReleaseLine(false);
    LED_PIN_2.SetActive(false);
    BitBtn1.set_sensitive(true);
    Decoder.ErrorLines.clear();
}
