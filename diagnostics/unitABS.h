#pragma once
#include <gtkmm.h>

#include "diagnostics/AbsSession.h"
#include "diagnostics/DiagnosticForm.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"

// The ABS fault memory window: reads the fault (one pulse group) and clears
// it. The procedures are its session's; the window shows them.
class TFormABS : public diagnostics::TDiagnosticForm {
public:
    explicit TFormABS(diagnostics::DiagnosticLinks links);

    Gtk::Button BitBtn1, BitBtn4, BitBtn3, SpeedButton1;
    platform::Led LED_PIN_1, LED_PIN_2, LED_PIN_3;
    Gtk::Label LedLabels[3];
    platform::TTimer Timer1{50};
    diagnostics::AbsSession Session;

    void BitBtn1Click() { Session.Read(); }   // read the fault memory
    void BitBtn4Click() { Session.Reset(); }  // clear it
    void Timer1Timer();

    // Help button caption from the current language.
    void ApplyCaptions();

    // The query window, modal: the short or the long hold, or -1.
    int AskResetDuration() override;

protected:
    void FormShow() override;
    void FormClose() override;
    diagnostics::DiagnosticSession& SessionBase() override { return Session; }
    void ReadMemory() override { Session.Read(); }
};
