#pragma once
#include <gtkmm.h>

#include "diagnostics/DiagnosticForm.h"
#include "diagnostics/MotronicSession.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"

// The engine control unit window: reads the blink-code fault memory and
// clears it. The procedures are its session's; the window shows them.
class TFormMotronic : public diagnostics::TDiagnosticForm {
public:
    explicit TFormMotronic(diagnostics::DiagnosticLinks links);

    Gtk::Button BitBtn1, BitBtn4, BitBtn3, SpeedButton1;
    platform::Led LED_PIN_1, LED_PIN_2, LED_PIN_3;
    Gtk::Label LedLabels[3];
    platform::TTimer TimerStart{50};
    diagnostics::MotronicSession Session;

    void BitBtn1Click() { Session.Read(); }   // read the fault memory
    void BitBtn4Click() { Session.Reset(); }  // clear it
    void TimerStartTimer();

    // Captions and help button from the current language.
    void ApplyCaptions();


protected:
    void FormShow() override;
    void FormClose() override;
    diagnostics::DiagnosticSession& SessionBase() override { return Session; }
    void ReadMemory() override { Session.Read(); }
};
