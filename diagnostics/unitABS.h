#pragma once
#include <gtkmm.h>

#include <array>
#include <string>

#include "diagnostics/AbsPulseDecoder.h"
#include "diagnostics/DiagnosticForm.h"
#include "diagnostics/FaultTables.h"
#include "diagnostics/Worker.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"

// The reset's state, shared by the reset sequence and its timer on the
// user-interface thread.
extern int ResetLine;         // adapter output of the reset; always 1
extern int ResetLimit;        // ms at which TimerResetPin releases the line
extern int ResetElapsed;      // ms counted by TimerResetPin
extern int ResetAdapterKind;  // AdapterKind when the reset started

// The ABS fault memory window: reads the fault (one pulse group) and clears it.
class TFormABS : public diagnostics::TDiagnosticForm {
public:
    TFormABS();
    ~TFormABS() override;

    Gtk::Button BitBtn1, BitBtn4, BitBtn3, SpeedButton1;
    platform::Led LED_PIN_1, LED_PIN_2, LED_PIN_3;
    Gtk::Label LedLabels[3];
    platform::TTimer Timer1{50};
    platform::TTimer TimerReadMotronic{50};
    platform::TTimer TimerResetPin{100};
    // Starts the line hold: the break on the basic adapter, "=11" on the smart one.
    diagnostics::Worker Reset_Thread;

    // ReadState, TickCount, PulseCount, TimeoutPulseABS, TimeoutSignal, ErrorLines.
    diagnostics::AbsPulseDecoder Decoder;
    std::array<std::string, 9> AbsTexts;  // [1]..[8]

    void BitBtn1Click();  // read the fault memory
    void BitBtn4Click();  // clear it
    void Timer1Timer();
    void TimerReadMotronicTimer();
    void TimerResetPinTimer();
    void Reset_ThreadExec(diagnostics::Worker& worker);  // on the worker's thread
    void Reset_ThreadEnd();                              // on the user-interface thread

    // Help button caption and fault texts from the current language.
    void ApplyCaptions();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // Ends the hold: the break ends and the port is closed and opened again
    // once (basic), or "=10" (smart). `reopen` false leaves the port as it is
    // (the window is closing).
    void ReleaseLine(bool reopen);
    bool inTick_ = false;
    bool lineHeld_ = false;        // the reset line is driven and not yet released
    bool resetCompleted_ = false;  // the last hold ran to its end
    // Written by the worker before it signals the user-interface thread.
    bool breakRefused_ = false;
    std::string workerError_;
};
