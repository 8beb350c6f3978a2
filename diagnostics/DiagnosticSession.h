#pragma once
#include <string>
#include <vector>

#include "adapter/AdapterPort.h"
#include "diagnostics/Outcome.h"
#include "diagnostics/ResultSink.h"
#include "diagnostics/Sampler.h"
#include "diagnostics/SequenceSettings.h"
#include "diagnostics/SessionView.h"
#include "platform/app/Application.h"
#include "platform/app/Cancellation.h"

namespace diagnostics {

// What the three diagnostic windows share: one session per window, given the
// port, the application (its clock and loop), the window's settings and the
// window as its view. It holds the cancellation, the busy state, the ignition
// waits, the holds, output switching and releasing, and the reader's tick;
// the sessions of the windows add one sequence per procedure.
//
// A sequence is a plain function that waits by dispatching events (the
// program's waits nest: the window stays live, and a close or the program's
// end is handled inside the wait, which then returns). Closing the window
// cancels: every wait returns within one look, and the sequence then ends
// without touching the port again. The reading's decoding phase runs on the
// reader's tick after its sequence has returned, so a reset may run during it.
//
// Every procedure that starts ends with exactly one Result, handed to
// SessionView::Finished. A port that fails (unplugged, a read or write
// error) ends whatever runs at once: the outputs are released as far as
// they still can be, the port is closed and stays closed, and the memo says
// the adapter was lost. A second without a valid answer from the adapter
// ends a wait or a reading as AdapterSilent. Neither ever shows a result.
class DiagnosticSession {
public:
    DiagnosticSession(adapter::AdapterPort& port, platform::TApplication& app, const SequenceSettings& settings,
                      SessionView& view, ResultSink& sink);
    virtual ~DiagnosticSession() = default;
    DiagnosticSession(const DiagnosticSession&) = delete;
    DiagnosticSession& operator=(const DiagnosticSession&) = delete;

    // The window's start-up: memo empty, lamps dark, the port opened (closed
    // first when `reopen`) with RTS and DTR off. False when the port does not
    // open; the window then lets the user choose another.
    bool Startup(bool reopen);
    // The window closes: a running sequence or reading is cancelled, the
    // outputs this session drove are switched off, the port is closed.
    void Closing();

    // A sequence waits or holds (the reading's decoding phase is not one).
    bool Busy() const { return foreground_ > 0; }
    // The reader's tick runs (a reading decodes, the throttle trace runs).
    bool Sampling() const { return sampler_.Running(); }
    // What the window's buttons can do now.
    virtual Actions CurrentActions() const = 0;
    // Tells the view what the buttons can do now.
    void UpdateActions();

    const platform::Cancellation& Cancel() const { return cancel_; }
    // The window closed or the program is ending.
    bool Ending() const { return app_.Stopping(&cancel_); }

protected:
    // While one lives, a sequence waits or holds; the actions follow.
    class Foreground {
    public:
        explicit Foreground(DiagnosticSession& s);
        ~Foreground();
        Foreground(const Foreground&) = delete;
        Foreground& operator=(const Foreground&) = delete;

    private:
        DiagnosticSession& s_;
    };

    // A procedure starts: the cancellation of an earlier one is cleared.
    Result Begin(Procedure procedure);
    // It ends with `outcome`: the view is told.
    void Finish(Result& result, Outcome outcome);
    // It ends early with `outcome`: what the memo says for it (the pop-up
    // closed, the memo showing the outcome's text alone); a lost adapter is
    // released first, and a cancelled procedure touches nothing.
    void Fail(Result& result, Outcome outcome);

    // WaitForInput on `input` with the session's time-out, debounces and
    // cancellation. Completed when the level was reached; otherwise
    // IgnitionOffTimeout (awaiting active) or IgnitionOnTimeout (awaiting
    // inactive), AdapterSilent, AdapterLost or Cancelled.
    Outcome AwaitIgnition(adapter::Input input, bool awaitInactive);
    // Dispatches events for `ms` on the clock with the progress bar shown
    // (maximum ms / 100, moving one step per 100 ms), looking at the port
    // every 100 ms. Completed, AdapterLost or Cancelled.
    Outcome Hold(int ms);
    // Output 1 (DTR) or 3 (RTS) of a basic adapter, "=" + n + state on a
    // smart one. Completed or AdapterLost.
    Outcome SwitchOutput(adapter::Output output, bool on);
    // A port call that must reach the adapter: Completed or AdapterLost.
    template <class F>
    Outcome Drive(F&& call);

    // One look at the inputs; a port that closed behind the session's back
    // counts as lost.
    adapter::InputsReading Read();

    // The decoding phase: `result` goes on at the reader's ticks.
    void StartReading(Result result);
    // The reading ends with `outcome` (the sampler stops; the view is told).
    void EndReading(Outcome outcome);
    // Adds a trace sample to the view and to the running reading's result:
    // SignalTrace::kGap for a period without a reading, else the level of
    // this tick's reading.
    void AddSample(int y);
    Result& Reading() { return reading_; }

    // The port failed: the reading stops, the outputs are released as far as
    // they can be, the port is closed, the memo says so.
    void LoseAdapter();

    // Per window: one reader tick with the reading it took (or none) and the
    // periods that passed since the last one (the earlier of them passed
    // without a reading).
    virtual void OnReading(int periods, const adapter::InputsReading& reading) = 0;
    // Per window: switches off what this session drove, as far as the port
    // still allows (it may be closed already); never throws.
    virtual void ReleaseOwnOutputs() = 0;
    // Per window: a reading ended by a failure (silent or lost adapter).
    virtual void AfterReadingFailure(Outcome) {}
    virtual int LampCount() const { return 3; }
    void DarkenLamps();

    adapter::AdapterPort& port_;
    platform::TApplication& app_;
    const SequenceSettings& settings_;
    SessionView& view_;
    ResultSink& sink_;
    platform::Cancellation cancel_;

private:
    void OnTick(int periods);

    int foreground_ = 0;
    Sampler sampler_;
    Result reading_;
    platform::Millis lastReading_ = 0;
    // The inputs of this tick's reading, for its sample.
    unsigned char currentInputs_ = 0;
};

// The memo lines of a failed procedure's outcome in the current language.
std::vector<std::string> FailureLines(Outcome outcome);

template <class F>
Outcome DiagnosticSession::Drive(F&& call) {
    if (!port_.Active()) return Outcome::AdapterLost;
    try {
        call();
        return Outcome::Completed;
    } catch (const platform::SerialError& e) {
        port_.NoteError(e);
        return Outcome::AdapterLost;
    }
}

}  // namespace diagnostics
