/*
 * Runs the throttle check from switch-on to switch-off. SwitchOn leads through the ignition and
 * output steps and then starts the sampling, which delivers its results to OnReading. A failure
 * does not tidy up itself: it asks the view to turn the switch off, and SwitchOff then does the
 * common ending. switchOn_ and quietOff_ carry the state between these paths, so they must be set
 * before the view is called.
 */
#include "diagnostics/TpsSession.h"

#include "diagnostics/SignalTrace.h"
#include "i18n/ResourceStrings.h"

namespace diagnostics {

using i18n::Text;

// Only the first action can be on offer, and not while a start or a trace is under way. SwitchOn
// relies on the same test to refuse a second check.
Actions TpsSession::CurrentActions() const { return {port_.Active() && !Busy() && !Sampling(), false}; }

void TpsSession::SwitchOn() {
    switchOn_ = true;
    quietOff_ = false;
    if (!CurrentActions().read) return;
    Foreground foreground(*this);
    Result r = Begin(Procedure::ThrottleCheck);
    view_.ResetTrace();
    view_.ClearMemo();

    view_.ShowHint(adapter::HintStep::IgnitionOff);
    // Ignition off comes first, so the sensor gets its supply from output 3 before the engine is
    // started.
    if (const Outcome o = AwaitIgnition(adapter::Input::One, false); o != Outcome::Completed) return FailStart(r, o);
    output3On_ = true;
    if (const Outcome o = SwitchOutput(adapter::Output::Three, true); o != Outcome::Completed) return FailStart(r, o);
    view_.ShowHint(adapter::HintStep::Closed);
    view_.ShowHint(adapter::HintStep::StartEngine);
    if (const Outcome o = AwaitIgnition(adapter::Input::One, true); o != Outcome::Completed) return FailStart(r, o);
    view_.ShowHint(adapter::HintStep::Closed);
    view_.ClearMemo();
    view_.AddMemoLine(Text("unitmain.k_tps_read"));
    low_ = false;
    // A fresh conditioner keeps the last readings of an earlier check from counting as a change in
    // this one.
    changes_ = LineConditioner(false);
    StartReading(std::move(r));
}

void TpsSession::FailStart(Result& result, Outcome outcome) {
    Fail(result, outcome);
    switch (outcome) {
        case Outcome::Cancelled: return;  // switched off, or the window closed
        case Outcome::IgnitionOffTimeout:
        case Outcome::IgnitionOnTimeout: break;  // the switch-off adds its line and turns output 3 off
        default: quietOff_ = true; break;        // a silent or lost adapter: nothing is finished
    }
    // Skipped when the switch is already off, since its switch-off has then been handled.
    if (switchOn_) view_.SwitchOff();
}

void TpsSession::SwitchOff() {
    switchOn_ = false;
    if (Busy()) {
        // Turned off during the start's waits: that start ends here.
        cancel_.Cancel();
        view_.ShowHint(adapter::HintStep::Closed);
    }
    if (!quietOff_) view_.AddMemoLine(Text("unitmain.k_tps_finish"));
    // Holds for one switch-off only; the next one writes its closing line again.
    quietOff_ = false;
    // With the port closed there is no output to switch, so this counts as completed and the trace
    // is still ended below.
    const Outcome off = port_.Active() ? SwitchOutput(adapter::Output::Three, false) : Outcome::Completed;
    output3On_ = false;
    if (off == Outcome::AdapterLost) {
        LoseAdapter();  // ends the trace too
        return;
    }
    if (Sampling()) EndReading(Outcome::Completed);
    UpdateActions();
}

void TpsSession::AfterReadingFailure(Outcome) {
    if (!switchOn_) return;
    // Set before the view is called, because SwitchOff reads it to leave out the closing line.
    quietOff_ = true;
    view_.SwitchOff();
}

void TpsSession::OnReading(int periods, const adapter::InputsReading& reading) {
    const bool fresh = reading.status == adapter::ReadStatus::Reading;
    if (fresh) {
        low_ = !reading.inputs.pin1;
        view_.SetLamp(0, low_);
        // Only real readings reach the conditioner, so those on either side of a gap follow each
        // other directly.
        changes_.Push(low_ ? LineReading::Active : LineReading::Inactive);
        for (const ConditionedTick& t : changes_.Take())
            if (t.edge) ++Reading().switchChanges;
    }
    // The reading belongs to the last of the elapsed periods, and the earlier ones become gaps.
    // With periods = 3 a fresh reading adds gap, gap, level; a failed one adds three gaps, which
    // keeps the time axis true.
    for (int i = 1; i <= periods; ++i)
        AddSample(!fresh || i < periods ? SignalTrace::kGap : low_ ? SignalTrace::kHigh : SignalTrace::kLow);
}

void TpsSession::ReleaseOwnOutputs() {
    // RTS is output 3 on the basic adapter: down whichever adapter hangs
    // there, and the adapter is told as well.
    Drive([this] {
        port_.Line().SetRTS(false);
        port_.Kind().Switch(port_.Line(), adapter::Output::Three, false);
    });
    output3On_ = false;
}

}  // namespace diagnostics
