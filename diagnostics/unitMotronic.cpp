#include "diagnostics/unitMotronic.h"

#include "adapter/unitHint.h"
#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "setup/unitSetup.h"
#include "shell/Forms.h"

namespace {
std::string T(const char* id) { return i18n::Text(id); }
}  // namespace

TFormMotronic::TFormMotronic() : TDiagnosticForm("Motronic (ECU)", 943, 524) {
    Place(Memo1, 8, 8, 526, 81);
    Place(ECProgressBar1, 11, 54, 517, 33);
    ECProgressBar1.hide();
    Place(BitBtn1, 544, 8, 152, 34);
    Place(BitBtn4, 544, 54, 152, 34);
    BitBtn4.set_label("Reset Motronic");
    PlaceHelpButton(BitBtn3, 712, 8, 104, 34, [] { i18n::OpenHelp(i18n::kHelpMotronic); });
    PlaceCloseButton(SpeedButton1, 831, 8, 102, 34);
    platform::Led* lamps[3] = {&LED_PIN_1, &LED_PIN_2, &LED_PIN_3};
    diagnostics::PlacePinLamps(*this, lamps, LedLabels, {832, 871, 909}, 63);
    Place(ECConfCurve1, 8, 98, 925, 419);

    BitBtn1.signal_clicked().connect([this] { BitBtn1Click(); });
    BitBtn4.signal_clicked().connect([this] { BitBtn4Click(); });
    TimerStart.OnTimer = [this](platform::TTimer&) { TimerStartTimer(); };
    TimerReadMotronic.OnTimer = [this](platform::TTimer&) { TimerReadMotronicTimer(); };
    TimerResetMotronic.OnTimer = [this](platform::TTimer&) { HoldElapsed += 100; };
    Trace.Rebuild(0);
    ApplyCaptions();
}

void TFormMotronic::ApplyCaptions() {
    BitBtn1.set_label(T("unitmain.mot_me_4"));
    BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpMotronic).caption);
    BitBtn3.set_visible(i18n::HelpAvailable(i18n::kHelpMotronic));
    CodeTable = diagnostics::MotronicCodeTableTexts();
}

void TFormMotronic::FormShow() { TimerStart.SetEnabled(true); }

void TFormMotronic::TimerStartTimer() {
    TimerStart.SetEnabled(false);
    Decoder.ErrorLines.clear();
    RunStartup({.copySettings =
                    [this] {
                        MaxPoints = int(FormSetup->SpinEdit_Max_Points.Value());
                        Decoder.TimeoutPulse = int(FormSetup->SpinEdit_Timeout_Puls.Value());
                        Decoder.TimeoutGroup = int(FormSetup->SpinEdit_Timeout_Group.Value());
                        Decoder.TimeoutSignal = int(FormSetup->SpinEdit_Timeout_Signal.Value());
                        TimeoutIgnition = int(FormSetup->SpinEdit_Timeout_Ignition.Value());
                        ActivateTime = int(FormSetup->SpinEdit_Activate_Motronic.Value());
                        ResetTime = int(FormSetup->SpinEdit_Reset_Motronic.Value());
                    },
                .lamps = {&LED_PIN_1, &LED_PIN_2, &LED_PIN_3},
                .readButton = &BitBtn1});
}

void TFormMotronic::BitBtn1Click() {
    if (!Port().Active() || Busy()) return;
    BusyScope busy(*this);
    BeginSequence();
    RESET_GRID();
    BitBtn1.set_sensitive(false);
    Memo1.Clear();
    Decoder.Clear();
    Memo1.Add(T("unitmain.mot_me_4") + "...");

    SHOW_HINT(1);
    const auto enableRead = [this] { BitBtn1.set_sensitive(true); };
    if (!AwaitIgnition(2, false, "unitmain.mot_me_8", enableRead)) return;
    SHOW_HINT(0);
    SHOW_HINT(3);
    if (!AwaitIgnition(2, true, "unitmain.mot_me_9", enableRead)) return;
    SHOW_HINT(0);
    Memo1.Clear();
    Memo1.Add(T("unitmain.mot_me_5"));
    Memo1.Add(T("unitmain.mot_me_6"));
    if (!RESET_PIN_1(ActivateTime)) return;

    Memo1.Clear();
    Memo1.Add(T("unitmain.mot_me_4"));
    Decoder.Start();
    TimerReadMotronic.SetEnabled(true);
}

bool TFormMotronic::RESET_PIN_1(int D) {
    LineDriven = true;
    LED_PIN_3.SetActive(true);
    output1On_ = true;
    SwitchOutput(1, true);
    HoldElapsed = 0;
    TimerResetMotronic.SetEnabled(true);
    const bool held = RunHold(HoldElapsed, D);
    TimerResetMotronic.SetEnabled(false);
    if (held) {
        SwitchOutput(1, false);
        output1On_ = false;
    }
    LED_PIN_3.SetActive(false);
    LineDriven = false;
    return held;
}

void TFormMotronic::TimerReadMotronicTimer() {
    // A smart adapter's exchange dispatches events; a tick falling due inside
    // it is left out rather than run inside this one.
    if (inTick_) return;
    inTick_ = true;
    KeepCadence(TimerReadMotronic);
    auto& port = Port();
    LED_PIN_1.SetActive(!adapter::READ_PIN(port, 3));
    LED_PIN_2.SetActive(!adapter::READ_PIN(port, 2));
    if (!LineDriven && TimerReadMotronic.Enabled()) {
        LED_PIN_3.SetActive(!adapter::READ_PIN(port, 1));
        const bool active = LED_PIN_3.Active();
        AddSample(active ? diagnostics::SignalTrace::kLow : diagnostics::SignalTrace::kHigh);
        if (Decoder.Step(active)) {
            TimerReadMotronic.SetEnabled(false);
            BitBtn1.set_sensitive(true);
        }
    }
    inTick_ = false;
    if (!TimerReadMotronic.Enabled() && Decoder.Finished()) ShowResult();
}

void TFormMotronic::ShowResult() {
    Memo1.Clear();
    for (const auto& line : Decoder.ResultLines(CodeTable)) Memo1.Add(line);
}

void TFormMotronic::BitBtn4Click() {
    if (Busy()) return;
    RESET_GRID();
    if (!Port().Active()) return;
    BusyScope busy(*this);
    BeginSequence();
    Memo1.Clear();
    Memo1.Add(T("unitmain.mot_me_5"));
    Memo1.Add(T("unitmain.mot_me_6"));

    SHOW_HINT(1);
    if (!AwaitIgnition(2, false, "unitmain.mot_me_8")) return;
    SHOW_HINT(0);
    output1On_ = true;
    SwitchOutput(1, true);
    SHOW_HINT(2);
    // The line is not left driven after a failed reset.
    if (!AwaitIgnition(2, true, "unitmain.mot_me_9", [this] {
            SwitchOutput(1, false);
            output1On_ = false;
        }))
        return;
    SHOW_HINT(0);
    if (!RESET_PIN_1(ResetTime)) return;
    Memo1.Clear();
    Memo1.Add(T("unitmain.mot_me_7"));
}

void TFormMotronic::FormClose() {
    TimerStart.SetEnabled(false);
    TimerReadMotronic.SetEnabled(false);
    TimerResetMotronic.SetEnabled(false);
    SHOW_HINT(0);
    RunClosing([this] {
        if (output1On_) SwitchOutput(1, false);
        output1On_ = false;
    });
    BitBtn1.set_sensitive(true);
    Decoder.ErrorLines.clear();
}
