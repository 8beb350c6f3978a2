#pragma once
#include <gtkmm.h>

#include "diagnostics/DiagnosticForm.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/Switch.h"

// The throttle position sensor window: plots the throttle switch (input 1)
// while output 3 powers it and the engine runs.
class TFormTPS : public diagnostics::TDiagnosticForm {
public:
    TFormTPS();

    Gtk::Button BitBtn3, SpeedButton1;
    platform::Led PIN_1_LED;
    platform::Switch ECSwitch1;
    platform::TTimer Timer1{50};
    platform::TTimer TimerStartTPS{50};
    platform::TTimer TimerReadTPS{50};

    void Timer1Timer();
    void ECSwitch1Change();
    void TimerStartTPSTimer();
    void TimerReadTPSTimer();

    // Help button caption from the current language.
    void ApplyCaptions();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void SwitchOn();
    void SwitchOff();
    bool inTick_ = false;
};
