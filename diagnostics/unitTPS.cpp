#include "diagnostics/unitTPS.h"

#include "adapter/unitHint.h"
#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "setup/unitSetup.h"
#include "shell/Forms.h"

namespace {
std::string T(const char* id) { return i18n::Text(id); }
}  // namespace

TFormTPS::TFormTPS() : TDiagnosticForm("TPS", 943, 513) {
    Place(Memo1, 8, 0, 586, 56);
    PIN_1_LED.SetColors(0, 1, 0, 1, 0, 0);
    Place(PIN_1_LED, 600, 30, 24, 24);
    ECSwitch1.SetCaption("Read TPS");
    Place(ECSwitch1, 632, 0, 69, 55);
    PlaceHelpButton(BitBtn3, 716, 0, 104, 30, [] { i18n::OpenHelp(i18n::kHelpTps); });
    PlaceCloseButton(SpeedButton1, 832, 0, 102, 30);
    Place(ECConfCurve1, 8, 80, 925, 424);

    ECSwitch1.OnChange = [this] { ECSwitch1Change(); };
    Timer1.OnTimer = [this](platform::TTimer&) { Timer1Timer(); };
    TimerStartTPS.OnTimer = [this](platform::TTimer&) { TimerStartTPSTimer(); };
    TimerReadTPS.OnTimer = [this](platform::TTimer&) { TimerReadTPSTimer(); };
    Trace.Rebuild(0);
    ApplyCaptions();
}

void TFormTPS::ApplyCaptions() { BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpTps).caption); }

void TFormTPS::FormShow() { Timer1.SetEnabled(true); }

void TFormTPS::Timer1Timer() {
    Timer1.SetEnabled(false);
    RunStartup({.copySettings =
                    [this] {
                        MaxPoints = int(FormSetup->SpinEdit_Max_Points.Value());
                        TimeoutIgnition = int(FormSetup->SpinEdit_Timeout_Ignition.Value());
                    },
                .lamps = {&PIN_1_LED},
                .reopenPort = true});
    // Still on from an earlier showing: this runs the switch-off path.
    ECSwitch1.SetChecked(false);
}

// The waits must not run inside the switch's own event.
void TFormTPS::ECSwitch1Change() { TimerStartTPS.SetEnabled(true); }

void TFormTPS::TimerStartTPSTimer() {
    TimerStartTPS.SetEnabled(false);
    if (ECSwitch1.Checked()) {
        SwitchOn();
    } else {
        SwitchOff();
    }
}

void TFormTPS::SwitchOn() {
    if (!Port().Active() || Busy()) return;
    BusyScope busy(*this);
    BeginSequence();
    RESET_GRID();
    Memo1.Clear();
    SHOW_HINT(1);
    const auto switchOff = [this] { ECSwitch1.SetChecked(false); };
    if (!AwaitIgnition(1, false, "unitmain.mot_me_8", switchOff)) return;
    SwitchOutput(3, true);
    SHOW_HINT(0);
    SHOW_HINT(3);
    platform::Application->ProcessMessages();
    if (!AwaitIgnition(1, true, "unitmain.mot_me_9", switchOff)) return;
    SHOW_HINT(0);
    Memo1.Clear();
    Memo1.Add(T("unitmain.k_tps_read"));
    TimerReadTPS.SetEnabled(true);
}

void TFormTPS::SwitchOff() {
    // Turned off during the start's waits: that start ends here.
    if (Busy()) {
        CancelSequence();
        SHOW_HINT(0);
    }
    Memo1.Add(T("unitmain.k_tps_finish"));
    if (Port().Active()) SwitchOutput(3, false);
    TimerReadTPS.SetEnabled(false);
}

void TFormTPS::TimerReadTPSTimer() {
    if (inTick_) return;  // a tick falling due inside a smart adapter's exchange is left out
    inTick_ = true;
    KeepCadence(TimerReadTPS);
    const bool low = !adapter::READ_PIN(Port(), 1);
    inTick_ = false;
    if (!TimerReadTPS.Enabled()) return;  // switched off or closed during the exchange
    PIN_1_LED.SetActive(low);
    AddSample(low ? diagnostics::SignalTrace::kHigh : diagnostics::SignalTrace::kLow);
}

void TFormTPS::FormClose() {
    Timer1.SetEnabled(false);
    TimerStartTPS.SetEnabled(false);
    TimerReadTPS.SetEnabled(false);
    SHOW_HINT(0);
    RunClosing([this] {
        try {
            Port().SetRTS(false);
            // The smart adapter keeps output 3 on otherwise.
            if (adapter::AdapterKind == 1) Port().WriteData(adapter::OutputCommand(3, false));
        } catch (const platform::SerialError& e) {
            Port().NoteError(e);
        }
    });
}
