#pragma once
#include <gtkmm.h>

#include "diagnostics/AbsSession.h"
#include "diagnostics/DiagnosticWindow.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"

// The ABS fault memory window: reads the fault (one pulse group) and clears
// it. The procedures are its session's; the window shows them.
class AbsWindow : public diagnostics::DiagnosticWindow {
public:
    explicit AbsWindow(diagnostics::DiagnosticLinks links);

    Gtk::Button readButton;                   // BitBtn1
    Gtk::Button resetButton;                  // BitBtn4
    Gtk::Button helpButton;                   // BitBtn3
    Gtk::Button videoButton;                  // reads a video of the lamp instead
    Gtk::Button closeButton;                  // SpeedButton1
    platform::Led pin1Led, pin2Led, pin3Led;  // LED_PIN_1..3
    Gtk::Label pinLabels[3];
    platform::TTimer startTimer{50};  // Timer1: the start-up after showing
    diagnostics::AbsSession Session;

    void OnReadClicked() { Session.Read(); }    // read the fault memory
    void OnResetClicked() { Session.Reset(); }  // clear it
    void OnStartTimer();

    // Help button caption from the current language.
    void ApplyCaptions();
    void LanguageApplied() override { ApplyCaptions(); }

    // The query window, modal: the short or the long hold, or -1.
    int AskResetDuration() override;

protected:
    void FormShow() override;
    void FormClose() override;
    diagnostics::DiagnosticSession& SessionBase() override { return Session; }
    void ReadMemory() override { Session.Read(); }
};
