/*
 * Runs the engine unit's reading and reset as a chain of awaited steps, each of which leaves
 * through Fail when it does not complete. A reading has a second half: Read only prepares the
 * decoder and starts the sampling, then OnReading feeds it period by period until a verdict leads
 * to FinishReading. Both procedures drive output 1 through HoldLine, and lineDriven_ keeps
 * OnReading from decoding the session's own signal during that hold. output1On_ remembers an
 * output that may still be on, for ReleaseOwnOutputs to switch off.
 */
#include "diagnostics/MotronicSession.h"

#include "diagnostics/FaultTables.h"
#include "diagnostics/ReadingLines.h"
#include "diagnostics/SignalTrace.h"
#include "i18n/ResourceStrings.h"

namespace diagnostics {

using i18n::Text;

Actions MotronicSession::CurrentActions() const {
    const bool idle = port_.Active() && !Busy();
    // A reset stays possible while samples come in, a second reading does not.
    return {idle && !Sampling(), idle};
}

void MotronicSession::Read() {
    if (!CurrentActions().read) return;
    Foreground foreground(*this);
    Result r = Begin(Procedure::MotronicReading);
    view_.ResetTrace();
    view_.ClearMemo();
    // Dropped before line_, which it steps by reference.
    decoding_.reset();
    line_.reset();
    view_.AddMemoLine(Text("unitmain.mot_me_4") + "...");

    view_.ShowHint(adapter::HintStep::IgnitionOff);
    // The ignition must be seen off before it is awaited on, so an engine already running does not
    // pass for a fresh start.
    if (const Outcome o = AwaitIgnition(adapter::Input::Two, false); o != Outcome::Completed) return Fail(r, o);
    view_.ShowHint(adapter::HintStep::Closed);
    view_.ShowHint(adapter::HintStep::StartEngine);
    if (const Outcome o = AwaitIgnition(adapter::Input::Two, true); o != Outcome::Completed) return Fail(r, o);
    view_.ShowHint(adapter::HintStep::Closed);
    view_.ClearMemo();
    view_.AddMemoLine(Text("unitmain.mot_me_5"));
    view_.AddMemoLine(Text("unitmain.mot_me_6"));
    if (const Outcome o = HoldLine(settings_.ActivateTime); o != Outcome::Completed) return Fail(r, o);

    view_.ClearMemo();
    view_.AddMemoLine(Text("unitmain.mot_me_4"));
    // Both are built afresh, so tick indices and digits count from 0 again; line_ must exist first
    // and stay in place while decoding_ uses it.
    line_.emplace(settings_);
    decoding_.emplace(*line_);
    digitsMarked_ = 0;
    lineActive_ = false;
    StartReading(std::move(r));
}

void MotronicSession::Reset() {
    if (!CurrentActions().reset) return;
    Foreground foreground(*this);
    // Ending() is asked after the dialog, as the session may have begun to end while it was open.
    if (!view_.ConfirmClear(Procedure::MotronicReset) || Ending()) return;
    Result r = Begin(Procedure::MotronicReset);
    r.holdMs = settings_.ResetTime;
    view_.ResetTrace();
    view_.ClearMemo();
    view_.AddMemoLine(Text("unitmain.mot_me_5"));
    view_.AddMemoLine(Text("unitmain.mot_me_6"));

    view_.ShowHint(adapter::HintStep::IgnitionOff);
    if (const Outcome o = AwaitIgnition(adapter::Input::Two, false); o != Outcome::Completed) return Fail(r, o);
    view_.ShowHint(adapter::HintStep::Closed);
    // Set before the switch, so that an attempt that fails halfway still counts as on and gets
    // released.
    output1On_ = true;
    if (const Outcome o = SwitchOutput(adapter::Output::One, true); o != Outcome::Completed) return Fail(r, o);
    view_.ShowHint(adapter::HintStep::IgnitionOn);
    if (Outcome o = AwaitIgnition(adapter::Input::Two, true); o != Outcome::Completed) {
        // The line is not left driven after a failed reset.
        if (o != Outcome::Cancelled && o != Outcome::AdapterLost) {
            // If switching off fails too, the reported outcome becomes AdapterLost and output1On_
            // stays true.
            if (SwitchOutput(adapter::Output::One, false) == Outcome::Completed)
                output1On_ = false;
            else
                o = Outcome::AdapterLost;
        }
        return Fail(r, o);
    }
    view_.ShowHint(adapter::HintStep::Closed);
    if (const Outcome o = HoldLine(settings_.ResetTime); o != Outcome::Completed) return Fail(r, o);
    view_.ClearMemo();
    view_.AddMemoLine(Text("unitmain.mot_me_7"));
    Finish(r, Outcome::Completed);
}

// Lamp and lineDriven_ are restored on failure as well, but output1On_ falls only once the
// switch-off has completed. After a failed hold the output is therefore still marked for release.
Outcome MotronicSession::HoldLine(int ms) {
    lineDriven_ = true;
    view_.SetLamp(2, true);
    output1On_ = true;
    Outcome o = SwitchOutput(adapter::Output::One, true);
    if (o == Outcome::Completed) o = Hold(ms);
    if (o == Outcome::Completed) {
        o = SwitchOutput(adapter::Output::One, false);
        if (o == Outcome::Completed) output1On_ = false;
    }
    view_.SetLamp(2, false);
    lineDriven_ = false;
    return o;
}

void MotronicSession::OnReading(int periods, const adapter::InputsReading& reading) {
    const bool fresh = reading.status == adapter::ReadStatus::Reading;
    if (fresh) {
        view_.SetLamp(0, !reading.inputs.pin3);
        view_.SetLamp(1, !reading.inputs.pin2);
    }
    if (lineDriven_) return;  // a reset holds the line: the decoder stands still
    if (fresh) {
        lineActive_ = !reading.inputs.pin1;
        view_.SetLamp(2, lineActive_);
    }
    // Periods this tick came late for, and a tick without an answer, have no reading.
    for (int i = 1; i <= periods; ++i) {
        const bool read = fresh && i == periods;
        AddSample(!read ? SignalTrace::kGap : lineActive_ ? SignalTrace::kLow : SignalTrace::kHigh);
        const Verdict v = decoding_->Push(!read         ? LineReading::None
                                          : lineActive_ ? LineReading::Active
                                                        : LineReading::Inactive);
        // Runs before the verdict is looked at, so a digit ended by the final tick is still marked
        // and kept.
        for (const auto& digits = line_->Digits(); digitsMarked_ < digits.size(); ++digitsMarked_) {
            const DigitSpan& digit = digits[digitsMarked_];
            view_.MarkDigit(digit.first, digit.last, digit.label);
            Reading().digits.push_back(digit);
        }
        // Leaves at once, since the reading has ended and the remaining periods must not be fed to
        // it.
        if (v != Verdict::Decoding) return FinishReading(v);
    }
}

void MotronicSession::FinishReading(Verdict verdict) {
    view_.ClearMemo();
    if (verdict != Verdict::Finished) {
        // What the line showed cannot be trusted: no code, not even a digit.
        view_.ClearDigitMarks();
        Reading().digits.clear();
        const Outcome outcome = verdict == Verdict::Unclear ? Outcome::SignalUnclear : Outcome::ReadingInterrupted;
        for (const auto& line : FailureLines(outcome)) view_.AddMemoLine(line);
        return EndReading(outcome);
    }
    const BlinkCodeDecoder& decoder = line_->Decoder();
    // Any other stop counts as Completed.
    const Outcome outcome = decoder.Stop == DecoderStop::NoSignal       ? Outcome::NoSignal
                            : decoder.Stop == DecoderStop::PulseTimeout ? Outcome::PulseTimeout
                                                                        : Outcome::Completed;
    for (const auto& code : decoder.Codes)
        if (outcome == Outcome::Completed && !code.Code.empty()) Reading().codes.push_back(code.Code);
    const auto table = MotronicCodeTableTexts();
    for (const auto& line : EngineReadingLines(decoder, table)) view_.AddMemoLine(line);
    EndReading(outcome);
}

// The flag falls whether or not the switch succeeds, so a repeated call does nothing.
void MotronicSession::ReleaseOwnOutputs() {
    if (output1On_) SwitchOutput(adapter::Output::One, false);  // a failure: the line went with the adapter
    output1On_ = false;
}

}  // namespace diagnostics
