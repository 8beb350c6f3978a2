#pragma once
#include <gtkmm.h>

#include "diagnostics/DiagnosticWindow.h"
#include "diagnostics/TpsSession.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/Switch.h"

// The throttle position sensor window: plots the throttle switch (input 1)
// while output 3 powers it and the engine runs. The check is its session's;
// the window shows it and wires the switch.
class ThrottleWindow : public diagnostics::DiagnosticWindow {
public:
    explicit ThrottleWindow(diagnostics::DiagnosticLinks links);

    Gtk::Button helpButton;            // BitBtn3
    Gtk::Button closeButton;           // SpeedButton1
    platform::Led pin1Led;             // PIN_1_LED: the throttle switch
    platform::Switch readSwitch;       // ECSwitch1: powers the sensor and plots it
    platform::TTimer startTimer{50};   // Timer1: the start-up after showing
    platform::TTimer switchTimer{50};  // TimerStartTPS: the switch acts outside its own event
    diagnostics::TpsSession Session;

    void OnStartTimer();
    void OnSwitchChanged();
    void OnSwitchTimer();

    // Help button caption from the current language.
    void ApplyCaptions();
    void LanguageApplied() override { ApplyCaptions(); }

    void EnableActions(const diagnostics::Actions& actions) override;
    void SwitchOff() override { readSwitch.SetChecked(false); }

protected:
    void FormShow() override;
    void FormClose() override;
    diagnostics::DiagnosticSession& SessionBase() override { return Session; }

private:
    diagnostics::Actions actions_;
};
