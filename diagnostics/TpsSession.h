#pragma once
#include "diagnostics/DiagnosticSession.h"
#include "diagnostics/LineConditioner.h"

namespace diagnostics {

// The throttle sensor window's check: after the ignition-off and engine-start
// instructions output 3 powers the sensor and input 1 is plotted every 50 ms
// until the switch goes off. Lamp 0 is lit while input 1 reads inactive.
// The trace shows every reading as it came (a bouncing switch is what the
// check is for); the switch changes it counts are those of the readings with
// lone glitches taken out.
class TpsSession : public DiagnosticSession {
public:
    using DiagnosticSession::DiagnosticSession;

    // The switch went on. Nothing happens while the port is closed or a check runs.
    void SwitchOn();
    // The switch went off (by the user, or by the program through
    // SessionView::SwitchOff): a start still waiting ends, "TPS lesen
    // beendet" is added, output 3 goes off and the trace stops.
    void SwitchOff();

    Actions CurrentActions() const override;

protected:
    void OnReading(int periods, const adapter::InputsReading& reading) override;
    void ReleaseOwnOutputs() override;
    void AfterReadingFailure(Outcome outcome) override;
    int LampCount() const override { return 1; }

private:
    // A start that failed: its text shown, then the switch set off.
    void FailStart(Result& result, Outcome outcome);

    bool output3On_ = false;
    bool low_ = false;         // input 1 inactive at the last reading (lamp lit, trace high)
    LineConditioner changes_;  // the readings of low_, glitches taken out
    bool quietOff_ = false;    // the next switch-off adds nothing to the memo
    bool switchOn_ = false;    // the window's switch, as the session was told
};

}  // namespace diagnostics
