#pragma once
#include <gtkmm.h>

#include <array>
#include <string>

#include "diagnostics/BlinkCodeDecoder.h"
#include "diagnostics/DiagnosticForm.h"
#include "diagnostics/FaultTables.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"

// The engine control unit window: reads the blink-code fault memory and clears it.
class TFormMotronic : public diagnostics::TDiagnosticForm {
public:
    TFormMotronic();

    Gtk::Button BitBtn1, BitBtn4, BitBtn3, SpeedButton1;
    platform::Led LED_PIN_1, LED_PIN_2, LED_PIN_3;
    Gtk::Label LedLabels[3];
    platform::TTimer TimerStart{50};
    platform::TTimer TimerReadMotronic{50};
    platform::TTimer TimerResetMotronic{100};

    // ReadState, TickCount, Codes, DigitIndex, CodeIndex, the three tick
    // limits and ErrorLines.
    diagnostics::BlinkCodeDecoder Decoder;
    std::array<diagnostics::TCodeText, 13> CodeTable;
    int ActivateTime = 5000;
    int ResetTime = 5000;
    // True while this window drives the diagnosis line itself.
    bool LineDriven = false;
    // Milliseconds of the running hold, counted by TimerResetMotronic.
    int HoldElapsed = 0;

    void BitBtn1Click();  // read the fault memory
    void BitBtn4Click();  // clear it
    void TimerStartTimer();
    void TimerReadMotronicTimer();
    // Holds the diagnosis line (output 1) driven for `D` ms, rounded up to
    // whole 100 ms ticks, with the progress bar shown. False when the window
    // closed or the program ended during the hold (the line is released by
    // the closing then).
    bool RESET_PIN_1(int D);

    // Captions, help button and code texts from the current language.
    void ApplyCaptions();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void ShowResult();
    bool output1On_ = false;  // output 1 switched on and not yet off
    bool inTick_ = false;
};
