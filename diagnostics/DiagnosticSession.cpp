#include "diagnostics/DiagnosticSession.h"

#include <algorithm>

#include "adapter/EngineStateWatch.h"
#include "adapter/OutputRelease.h"
#include "diagnostics/BlinkCodeDecoder.h"
#include "diagnostics/ReadingLines.h"
#include "diagnostics/SignalTrace.h"
#include "i18n/ResourceStrings.h"

namespace diagnostics {

namespace {
constexpr platform::Millis kHoldStepMs = 100;
}

const char* ToString(Outcome outcome) {
    switch (outcome) {
        case Outcome::Completed: return "completed";
        case Outcome::IgnitionOffTimeout: return "ignition-off timeout";
        case Outcome::IgnitionOnTimeout: return "ignition-on timeout";
        case Outcome::NoSignal: return "no signal";
        case Outcome::PulseTimeout: return "pulse timeout";
        case Outcome::SignalUnclear: return "signal unclear";
        case Outcome::ReadingInterrupted: return "reading interrupted";
        case Outcome::AdapterSilent: return "adapter silent";
        case Outcome::AdapterLost: return "adapter lost";
        case Outcome::BreakNotSupported: return "break not supported";
        case Outcome::Cancelled: return "cancelled";
        case Outcome::LampNotFound: return "lamp not found";
        case Outcome::VideoUnreadable: return "video unreadable";
    }
    return "?";
}

const char* ToString(Procedure procedure) {
    switch (procedure) {
        case Procedure::MotronicReading: return "engine reading";
        case Procedure::MotronicReset: return "engine reset";
        case Procedure::AbsReading: return "ABS reading";
        case Procedure::AbsReset: return "ABS reset";
        case Procedure::ThrottleCheck: return "throttle check";
    }
    return "?";
}

std::vector<std::string> FailureLines(Outcome outcome) {
    switch (outcome) {
        case Outcome::IgnitionOffTimeout: return {i18n::Text("unitmain.mot_me_8")};
        case Outcome::IgnitionOnTimeout: return {i18n::Text("unitmain.mot_me_9")};
        case Outcome::NoSignal: return {StopLine(DecoderStop::NoSignal)};
        case Outcome::SignalUnclear: return {i18n::Text("unitmain.signal_unclear")};
        case Outcome::ReadingInterrupted: return {i18n::Text("unitmain.reading_interrupted")};
        case Outcome::PulseTimeout: return {StopLine(DecoderStop::PulseTimeout)};
        case Outcome::AdapterSilent: return {i18n::Text("unitmain.adapter_silent")};
        case Outcome::AdapterLost: return {i18n::Text("unitmain.adapter_lost")};
        case Outcome::BreakNotSupported: return {i18n::Text("unitmain.break_1")};
        case Outcome::LampNotFound: return {i18n::Text("unitmain.lamp_not_found")};
        case Outcome::VideoUnreadable: return {i18n::Text("unitmain.video_unreadable")};
        case Outcome::Completed:
        case Outcome::Cancelled: break;
    }
    return {};
}

DiagnosticSession::DiagnosticSession(adapter::AdapterPort& port, platform::TApplication& app,
                                     const SequenceSettings& settings, SessionView& view, ResultSink& sink)
    : port_(port), app_(app), settings_(settings), view_(view), sink_(sink), sampler_([this](int periods) {
          OnTick(periods);
      }) {}

DiagnosticSession::Foreground::Foreground(DiagnosticSession& s) : s_(s) {
    ++s_.foreground_;
    s_.UpdateActions();
}

DiagnosticSession::Foreground::~Foreground() {
    --s_.foreground_;
    s_.UpdateActions();
}

void DiagnosticSession::UpdateActions() { view_.EnableActions(CurrentActions()); }

void DiagnosticSession::DarkenLamps() {
    for (int i = 0; i < LampCount(); ++i) view_.SetLamp(i, false);
}

bool DiagnosticSession::Startup(bool reopen) {
    cancel_.Reset();
    view_.ClearMemo();
    DarkenLamps();
    bool opened = true;
    try {
        if (reopen) port_.SetActive(false);
        port_.SetActive(true);
        // The driver raises DTR and RTS as it opens: down again, whichever adapter hangs there.
        port_.Line().SetRTS(false);
        port_.Line().SetDTR(false);
    } catch (const platform::SerialError& e) {
        port_.NoteError(e);
        opened = false;
    }
    UpdateActions();
    return opened;
}

void DiagnosticSession::Closing() {
    cancel_.Cancel();
    if (sampler_.Running()) EndReading(Outcome::Cancelled);
    view_.HideProgress();
    view_.ShowHint(adapter::HintStep::Closed);
    ReleaseOwnOutputs();
    try {
        port_.SetActive(false);
    } catch (const platform::SerialError& e) {
        port_.NoteError(e);
    }
    UpdateActions();
}

Result DiagnosticSession::Begin(Procedure procedure) {
    cancel_.Reset();
    Result r;
    r.procedure = procedure;
    r.startedAt = app_.NowMs();
    r.settings = settings_;
    sink_.Begun(procedure);
    return r;
}

void DiagnosticSession::Finish(Result& result, Outcome outcome) {
    result.outcome = outcome;
    result.endedAt = app_.NowMs();
    sink_.Finished(result);
    view_.Finished(result);
}

void DiagnosticSession::Fail(Result& result, Outcome outcome) {
    switch (outcome) {
        case Outcome::Cancelled: break;  // the closing has released; nothing may be touched
        case Outcome::AdapterLost: LoseAdapter(); break;
        default:
            view_.ShowHint(adapter::HintStep::Closed);
            view_.ClearMemo();
            for (const auto& line : FailureLines(outcome)) view_.AddMemoLine(line);
            break;
    }
    Finish(result, outcome);
}

adapter::InputsReading DiagnosticSession::Read() {
    if (!port_.Active()) return {adapter::ReadStatus::Lost, {}};
    return adapter::ReadInputs(port_);
}

Outcome DiagnosticSession::AwaitIgnition(adapter::Input input, bool awaitInactive) {
    view_.CountDown(settings_.TimeoutIgnition);
    const adapter::InputWatch watch{[this] { return Read(); }, settings_.EngineOnDebounce, settings_.EngineOffDebounce,
                                    [this](bool on) { view_.ShowBlink(on); }, &cancel_};
    switch (adapter::WaitForInput(app_, watch, input, awaitInactive, settings_.TimeoutIgnition)) {
        case adapter::WaitResult::Reached: return Outcome::Completed;
        case adapter::WaitResult::TimedOut:
            return awaitInactive ? Outcome::IgnitionOnTimeout : Outcome::IgnitionOffTimeout;
        case adapter::WaitResult::Silent: return Outcome::AdapterSilent;
        case adapter::WaitResult::Lost: return Outcome::AdapterLost;
        case adapter::WaitResult::Cancelled: break;
    }
    return Outcome::Cancelled;
}

Outcome DiagnosticSession::Hold(int ms) {
    const platform::Millis start = app_.NowMs();
    view_.ShowProgress(ms / 100.0);
    Outcome outcome = Outcome::Completed;
    for (;;) {
        const platform::Millis elapsed = app_.NowMs() - start;
        view_.SetProgress(static_cast<double>(elapsed / kHoldStepMs));
        if (elapsed >= ms) break;
        const platform::Millis next = std::min(start + ms, start + (elapsed / kHoldStepMs + 1) * kHoldStepMs);
        if (!app_.WaitTill(next, &cancel_)) {
            outcome = Outcome::Cancelled;
            break;
        }
        // Nothing reads the line during a hold: look whether the adapter is still there.
        if (Drive([this] { port_.Line().CheckConnected(); }) != Outcome::Completed || !port_.Active()) {
            outcome = Outcome::AdapterLost;
            break;
        }
    }
    view_.HideProgress();
    return outcome;
}

Outcome DiagnosticSession::SwitchOutput(adapter::Output output, bool on) {
    const Outcome o = Drive([&] { port_.Kind().Switch(port_.Line(), output, on); });
    if (o == Outcome::Completed) sink_.LineDriven(on);
    return o;
}

void DiagnosticSession::StartReading(Result result) {
    reading_ = std::move(result);
    lastReading_ = app_.NowMs();
    sampler_.Start();
}

void DiagnosticSession::EndReading(Outcome outcome) {
    sampler_.Stop();
    Finish(reading_, outcome);
    UpdateActions();
}

void DiagnosticSession::AddSample(int y) {
    view_.AddTraceSample(y);
    if (!sampler_.Running()) return;
    reading_.samples.push_back(y);
    reading_.inputs.push_back(y == SignalTrace::kGap ? Result::kNoReading : currentInputs_);
}

void DiagnosticSession::OnTick(int periods) {
    const adapter::InputsReading r = Read();
    if (r.status == adapter::ReadStatus::Lost) {
        LoseAdapter();
        return;
    }
    const platform::Millis now = app_.NowMs();
    if (r.status == adapter::ReadStatus::Reading) {
        currentInputs_ = static_cast<unsigned char>(r.inputs.Mask());
        lastReading_ = now;
    } else if (now - lastReading_ >= adapter::kSilenceMs) {
        view_.ClearMemo();
        for (const auto& line : FailureLines(Outcome::AdapterSilent)) view_.AddMemoLine(line);
        EndReading(Outcome::AdapterSilent);
        AfterReadingFailure(Outcome::AdapterSilent);
        return;
    }
    OnReading(periods, r);
    view_.TickShown();
}

void DiagnosticSession::LoseAdapter() {
    const bool reading = sampler_.Running();
    if (reading) sampler_.Stop();
    ReleaseOwnOutputs();
    adapter::ReleaseOutputs(port_);  // whatever else is on, and the port closed
    view_.ShowHint(adapter::HintStep::Closed);
    view_.HideProgress();
    DarkenLamps();
    view_.ClearMemo();
    for (const auto& line : FailureLines(Outcome::AdapterLost)) view_.AddMemoLine(line);
    if (reading) {
        Finish(reading_, Outcome::AdapterLost);
        AfterReadingFailure(Outcome::AdapterLost);
    }
    UpdateActions();
}

}  // namespace diagnostics
