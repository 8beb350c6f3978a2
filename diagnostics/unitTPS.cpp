#include "diagnostics/unitTPS.h"

#include "i18n/HelpDocuments.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"

TFormTPS::TFormTPS(diagnostics::DiagnosticLinks links)
    : TDiagnosticForm("TPS", 943, 513, std::move(links)), Session(links_.port, *platform::Application, Settings, *this, links_.sink) {
    Place(Memo1, 8, 0, 586, 56);
    PIN_1_LED.SetColors(0, 1, 0, 1, 0, 0);
    Place(PIN_1_LED, 600, 30, 24, 24);
    ECSwitch1.SetCaption("Read TPS");
    Place(ECSwitch1, 632, 0, 69, 55);
    PlaceHelpButton(BitBtn3, 716, 0, 104, 30, [] { i18n::OpenHelp(i18n::kHelpTps); });
    PlaceCloseButton(SpeedButton1, 832, 0, 102, 30);
    Place(ECConfCurve1, 8, 80, 925, 424);
    UseLamps({&PIN_1_LED});

    ECSwitch1.OnChange = [this] { ECSwitch1Change(); };
    Timer1.OnTimer = [this](platform::TTimer&) { Timer1Timer(); };
    TimerStartTPS.OnTimer = [this](platform::TTimer&) { TimerStartTPSTimer(); };
    Trace.Rebuild(0);
    ApplyCaptions();
}

void TFormTPS::ApplyCaptions() {
    ECSwitch1.SetCaption(i18n::Text("unitmain.k_tps_read"));
    BitBtn3.set_label(i18n::CurrentHelp(i18n::kHelpTps).caption);
}

// Turning the switch on acts only when a check can start; turning it off always does.
void TFormTPS::EnableActions(const diagnostics::Actions& actions) {
    actions_ = actions;
    ECSwitch1.set_sensitive(actions.read || ECSwitch1.Checked());
}

void TFormTPS::FormShow() { Timer1.SetEnabled(true); }

void TFormTPS::Timer1Timer() {
    Timer1.SetEnabled(false);
    RunStartup(true);
    // Still on from an earlier showing: this runs the switch-off path.
    ECSwitch1.SetChecked(false);
}

// The waits must not run inside the switch's own event.
void TFormTPS::ECSwitch1Change() {
    EnableActions(actions_);
    TimerStartTPS.SetEnabled(true);
}

void TFormTPS::TimerStartTPSTimer() {
    TimerStartTPS.SetEnabled(false);
    if (ECSwitch1.Checked()) {
        Session.SwitchOn();
    } else {
        Session.SwitchOff();
    }
}

void TFormTPS::FormClose() {
    Timer1.SetEnabled(false);
    TimerStartTPS.SetEnabled(false);
    Session.Closing();
}
