#pragma once
#include <gtkmm.h>

#include "diagnostics/DiagnosticForm.h"
#include "diagnostics/TpsSession.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/Switch.h"

// The throttle position sensor window: plots the throttle switch (input 1)
// while output 3 powers it and the engine runs. The check is its session's;
// the window shows it and wires the switch.
class TFormTPS : public diagnostics::TDiagnosticForm {
public:
    explicit TFormTPS(diagnostics::DiagnosticLinks links);

    Gtk::Button BitBtn3, SpeedButton1;
    platform::Led PIN_1_LED;
    platform::Switch ECSwitch1;
    platform::TTimer Timer1{50};
    platform::TTimer TimerStartTPS{50};
    diagnostics::TpsSession Session;

    void Timer1Timer();
    void ECSwitch1Change();
    void TimerStartTPSTimer();

    // Help button caption from the current language.
    void ApplyCaptions();

    void EnableActions(const diagnostics::Actions& actions) override;
    void SwitchOff() override { ECSwitch1.SetChecked(false); }

protected:
    void FormShow() override;
    void FormClose() override;
    diagnostics::DiagnosticSession& SessionBase() override { return Session; }

private:
    diagnostics::Actions actions_;
};
