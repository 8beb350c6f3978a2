#pragma once
#include <cstddef>
#include <string>

#include "adapter/InstructionPopup.h"
#include "diagnostics/Outcome.h"

namespace diagnostics {

// Which of a window's action buttons would act if pressed now. Close and
// Help always can, so they are not here.
struct Actions {
    bool read = false;   // the read button (the throttle window: turning its switch on)
    bool reset = false;  // the reset button
    bool operator==(const Actions&) const = default;
};

// What a diagnostic session shows, and the one question it asks. The window
// implements it with its widgets; tests record it.
class SessionView {
public:
    virtual ~SessionView() = default;

    virtual void ClearMemo() = 0;
    virtual void AddMemoLine(const std::string& line) = 0;
    // Lamp 0..2 (LED_PIN_1..3; the throttle window has lamp 0 only).
    virtual void SetLamp(int index, bool lit) = 0;
    // The hold's progress bar: shown with its maximum, moved, hidden.
    virtual void ShowProgress(double max) = 0;
    virtual void SetProgress(double position) = 0;
    virtual void HideProgress() = 0;
    // The signal trace: a sample (2 or 12, 0 for a period without a
    // reading) added, or every point back to low.
    virtual void AddTraceSample(int y) = 0;
    virtual void ResetTrace() = 0;
    // A decoded digit (the ABS reading: its pulse count) over the samples
    // first..last of the running reading, counted from its first sample.
    virtual void MarkDigit(std::size_t /*first*/, std::size_t /*last*/, const std::string& /*label*/) {}
    // The running reading's digits are not to be trusted: their marks go.
    virtual void ClearDigitMarks() {}
    // A reader tick has told all it had to tell: a window may paint it now
    // rather than in a pass of its own.
    virtual void TickShown() {}
    // The instruction pop-up's step, and its lamp that blinks during a debounce.
    virtual void ShowHint(adapter::HintStep step) = 0;
    virtual void ShowBlink(bool on) = 0;
    // The time left for the step shown, counting down from `ms`.
    virtual void CountDown(int /*ms*/) {}
    virtual void EnableActions(const Actions& actions) = 0;
    // A procedure ended (also when it was cancelled); the session's result
    // sink has kept it already.
    virtual void Finished(const Result&) {}

    // Before a reset clears a fault memory: whether to go on (the user may
    // cancel). Nothing has started when it says no.
    virtual bool ConfirmClear(Procedure /*reset*/) { return true; }
    // The ABS reset's question: the hold in ms, or -1 for no choice. Modal.
    virtual int AskResetDuration() { return -1; }
    // The throttle window: its switch set off by the program (which then
    // reaches the session's switch-off as the user's would).
    virtual void SwitchOff() {}
};

}  // namespace diagnostics
