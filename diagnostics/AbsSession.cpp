/*
 * Reads the ABS fault and clears it, both guided by ignition prompts. Read() only prepares the
 * decoders and starts the sampling; OnReading() then feeds them period by period until a verdict
 * leads to FinishReading(). Reset() runs through in one call: StartResetLine() drives the line
 * before the ignition comes on, and ReleaseResetLine() ends it after the hold. lineHeld_ and
 * resetByBreak_ tie these two together.
 */
#include "diagnostics/AbsSession.h"

#include "diagnostics/BlinkCodeDecoder.h"
#include "diagnostics/FaultTables.h"
#include "diagnostics/ReadingLines.h"
#include "diagnostics/SignalTrace.h"
#include "i18n/ResourceStrings.h"

namespace diagnostics {

using i18n::Text;

AbsSession::AbsSession(adapter::AdapterPort& port, platform::TApplication& app, const SequenceSettings& settings,
                       SessionView& view, ResultSink& sink)
    : DiagnosticSession(port, app, settings, view, sink),
      resetThread_([&app](std::function<void()> call) { app.Loop().Post(std::move(call)); }) {
    // On the worker's thread: the break starts and holds until the stop.
    resetThread_.OnExecute = [this](Worker& worker) {
        auto& line = port_.Line();
        try {
            line.SetBreak(true);
            worker.NotifyStarted();
            worker.WaitForStop();
            line.SetBreak(false);
        } catch (const platform::SerialError& e) {
            // Only the reason Other counts as a port that refuses the break; every other serial
            // failure is reported as a lost adapter.
            if (e.reason == platform::SerialFailure::Other)
                breakRefused_ = true;
            else
                workerLost_ = true;
        }
    };
    // The reset action is refused while the worker runs, so the buttons need another update once
    // it has ended.
    resetThread_.OnFinish = [this] { UpdateActions(); };
}

// A break still held ends with the worker (its destructor stops and joins it).
AbsSession::~AbsSession() = default;

// Sampling rules out only a new reading here, and a running worker rules out only a new reset.
Actions AbsSession::CurrentActions() const {
    const bool idle = port_.Active() && !Busy();
    return {idle && !Sampling(), idle && !resetThread_.Running()};
}

void AbsSession::Read() {
    if (!CurrentActions().read) return;
    Foreground foreground(*this);
    Result r = Begin(Procedure::AbsReading);
    view_.ResetTrace();
    view_.ClearMemo();
    // The decoding works on line_, so it is dropped first here and built second below.
    decoding_.reset();
    line_.reset();
    view_.AddMemoLine(Text("unitmain.abs_me_1") + "...");

    view_.ShowHint(adapter::HintStep::IgnitionOff);
    // Ignition off is awaited first so that the pulses are read from a fresh switch-on.
    if (const Outcome o = AwaitIgnition(adapter::Input::One, false); o != Outcome::Completed) return Fail(r, o);
    view_.ShowHint(adapter::HintStep::IgnitionOn);
    if (const Outcome o = AwaitIgnition(adapter::Input::One, true); o != Outcome::Completed) return Fail(r, o);
    view_.ShowHint(adapter::HintStep::Closed);
    view_.ClearMemo();
    view_.AddMemoLine(Text("unitmain.abs_me_1"));
    line_.emplace(settings_);
    decoding_.emplace(*line_);
    StartReading(std::move(r));
}

void AbsSession::OnReading(int periods, const adapter::InputsReading& reading) {
    const bool fresh = reading.status == adapter::ReadStatus::Reading;
    if (fresh) {
        view_.SetLamp(0, reading.inputs.pin1);
        view_.SetLamp(1, reading.inputs.pin2);
        view_.SetLamp(2, reading.inputs.pin3);
    }
    // Periods this tick came late for, and a tick without an answer, have no reading.
    for (int i = 1; i <= periods; ++i) {
        // Only the last period carries the reading. With periods = 3 and a fresh answer, two gaps
        // are pushed and then the real level, so the decoder's tick count keeps up with real time.
        const bool read = fresh && i == periods;
        const bool active = read && reading.inputs.pin2;
        AddSample(!read ? SignalTrace::kGap : active ? SignalTrace::kHigh : SignalTrace::kLow);
        const Verdict v = decoding_->Push(!read    ? LineReading::None
                                          : active ? LineReading::Active
                                                   : LineReading::Inactive);
        // Periods left over after a verdict are dropped, because the reading is over.
        if (v != Verdict::Decoding) return FinishReading(v);
    }
}

void AbsSession::FinishReading(Verdict verdict) {
    DarkenLamps();
    view_.ClearMemo();
    if (verdict != Verdict::Finished) {
        // These verdicts bypass the decoder's result, so no pulse count is stored for them.
        const Outcome outcome = verdict == Verdict::Unclear ? Outcome::SignalUnclear : Outcome::ReadingInterrupted;
        for (const auto& line : FailureLines(outcome)) view_.AddMemoLine(line);
        return EndReading(outcome);
    }
    const AbsPulseDecoder& decoder = line_->Decoder();
    // An empty memory is a reading too: "Kein Fehler".
    const Outcome outcome = decoder.Stop == DecoderStop::PulseTimeout ? Outcome::PulseTimeout : Outcome::Completed;
    // The count is stored for a pulse timeout too, but only a completed reading gets a marked
    // digit.
    Reading().pulses = decoder.PulseCount;
    // The count over the pulses that made it.
    if (outcome == Outcome::Completed && line_->AnyPulse()) {
        const DigitSpan count{line_->FirstPulse(), line_->LastPulse(), std::to_string(decoder.PulseCount)};
        view_.MarkDigit(count.first, count.last, count.label);
        Reading().digits.push_back(count);
    }
    const auto texts = AbsTextsCurrent();
    for (const auto& line : AbsReadingLines(decoder, texts)) view_.AddMemoLine(line);
    EndReading(outcome);
}

void AbsSession::Reset() {
    if (!CurrentActions().reset) return;
    Foreground foreground(*this);
    // A port that cannot hold the line is named before anything is asked.
    if (port_.Kind().ResetsAbsWithBreak()) {
        // Asked only for ports that reset with a break; the others switch output 1 and have no
        // such limit.
        if (const auto limit = adapter::FakedBreak(port_.Device)) {
            Result r = Begin(Procedure::AbsReset);
            view_.ClearMemo();
            for (const auto& line : adapter::BreakWarningLines(*limit)) view_.AddMemoLine(line);
            return Finish(r, Outcome::BreakNotSupported);
        }
    }
    // The session may have begun to end while a question was open, so Ending() is checked after
    // each answer.
    if (!view_.ConfirmClear(Procedure::AbsReset) || Ending()) return;
    const int hold = view_.AskResetDuration();
    if (Ending() || hold < 0) return;  // no choice: nothing was started, the last reading's trace stays
    view_.ResetTrace();
    Result r = Begin(Procedure::AbsReset);
    r.holdMs = hold;
    // The port was active when the button was pressed, but may have been lost during the
    // questions.
    if (!port_.Active()) return Fail(r, Outcome::AdapterLost);
    view_.ClearMemo();
    view_.AddMemoLine(Text("unitmain.abs_me_2"));
    view_.AddMemoLine(Text("unitmain.mot_me_6"));

    view_.ShowHint(adapter::HintStep::IgnitionOff);
    if (const Outcome o = AwaitIgnition(adapter::Input::One, false); o != Outcome::Completed) return Fail(r, o);
    view_.ShowHint(adapter::HintStep::Closed);
    view_.ShowHint(adapter::HintStep::IgnitionOn);
    // The line is driven before the wait for the ignition, so that it is already held when the
    // ignition comes on.
    if (const Outcome o = StartResetLine(); o != Outcome::Completed) {
        // A refusal that shows only when the break is tried ends with the warning lines, built
        // from a default limit because none was found for this device beforehand.
        if (o != Outcome::BreakNotSupported) return Fail(r, o);
        view_.ShowHint(adapter::HintStep::Closed);
        view_.ClearMemo();
        for (const auto& line : adapter::BreakWarningLines(adapter::BreakLimit{})) view_.AddMemoLine(line);
        return Finish(r, o);
    }
    if (Outcome o = AwaitIgnition(adapter::Input::One, true); o != Outcome::Completed) {
        // The reset line is not left driven after a failed reset.
        if (o != Outcome::Cancelled && o != Outcome::AdapterLost && ReleaseResetLine(true) != Outcome::Completed)
            o = Outcome::AdapterLost;
        return Fail(r, o);
    }
    view_.ShowHint(adapter::HintStep::Closed);
    view_.SetLamp(1, true);
    // The hold time starts here, after the ignition was seen on, so the line is driven for longer
    // than the chosen time.
    Outcome o = Hold(hold);
    view_.SetLamp(1, false);
    if (o == Outcome::Completed) o = ReleaseResetLine(true);
    if (o != Outcome::Completed) return Fail(r, o);
    view_.ClearMemo();
    view_.AddMemoLine(Text("unitmain.abs_me_3"));
    Finish(r, Outcome::Completed);
}

Outcome AbsSession::StartResetLine() {
    // The method is remembered so that the release undoes what was started.
    resetByBreak_ = port_.Kind().ResetsAbsWithBreak();
    if (!resetByBreak_) {
        // Set before the switch, so that a release is still attempted if switching on fails.
        lineHeld_ = true;
        return SwitchOutput(adapter::Output::One, true);
    }
    // Cleared before the start, because the worker writes these flags from its own thread.
    breakRefused_ = workerLost_ = false;
    resetThread_.Start();  // not running: the reset button acts only then
    lineHeld_ = true;
    UpdateActions();
    // The break is on (or refused) before the ignition wait begins.
    resetThread_.WaitStarted(kWorkerMeet);
    if (breakRefused_) {
        // No break was held, so the worker is ended without reopening the port.
        ReleaseResetLine(false);
        return Outcome::BreakNotSupported;
    }
    // lineHeld_ stays true here, so a later release still ends the worker.
    if (workerLost_) return Outcome::AdapterLost;
    sink_.LineDriven(true);
    return Outcome::Completed;
}

Outcome AbsSession::ReleaseResetLine(bool reopen) {
    if (!lineHeld_) return Outcome::Completed;
    // Cleared first, so that a second call returns Completed at once and nothing is released
    // twice.
    lineHeld_ = false;
    if (!resetByBreak_) return SwitchOutput(adapter::Output::One, false);
    // Terminate() lets the worker leave its wait and end the break; Finish() then waits for it,
    // bounded by kWorkerMeet.
    resetThread_.Terminate();
    resetThread_.Finish(kWorkerMeet);
    sink_.LineDriven(false);
    if (!reopen) return Outcome::Completed;
    // The break ends for certain with the port closed; the driver raises DTR
    // and RTS when it opens again, which must not drive the other outputs.
    return Drive([this] {
        port_.SetActive(false);
        port_.SetActive(true);
        port_.Line().SetRTS(false);
        port_.Line().SetDTR(false);
    });
}

// Does not reopen the port, and the outcome is dropped.
void AbsSession::ReleaseOwnOutputs() { ReleaseResetLine(false); }

}  // namespace diagnostics
