#pragma once
#include <gtkmm.h>

#include "diagnostics/DiagnosticWindow.h"
#include "diagnostics/MotronicSession.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"

// The engine control unit window: reads the blink-code fault memory and
// clears it. The procedures are its session's; the window shows them.
class EngineWindow : public diagnostics::DiagnosticWindow {
public:
    explicit EngineWindow(diagnostics::DiagnosticLinks links);

    Gtk::Button readButton;                   // BitBtn1
    Gtk::Button resetButton;                  // BitBtn4
    Gtk::Button helpButton;                   // BitBtn3
    Gtk::Button closeButton;                  // SpeedButton1
    Gtk::Button videoButton;                  // reads a video of the lamp instead
    platform::Led pin1Led, pin2Led, pin3Led;  // LED_PIN_1..3
    Gtk::Label pinLabels[3];
    platform::TTimer startTimer{50};  // TimerStart: the start-up after showing
    diagnostics::MotronicSession Session;

    void OnReadClicked() { Session.Read(); }    // read the fault memory
    void OnResetClicked() { Session.Reset(); }  // clear it
    void OnStartTimer();

    // Captions and help button from the current language.
    void ApplyCaptions();
    void LanguageApplied() override { ApplyCaptions(); }

protected:
    void FormShow() override;
    void FormClose() override;
    diagnostics::DiagnosticSession& SessionBase() override { return Session; }
    void ReadMemory() override { Session.Read(); }
};
