#pragma once
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "adapter/AdapterLink.h"
#include "diagnostics/SignalTrace.h"
#include "platform/app/Cancellation.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/LineChart.h"
#include "platform/widgets/ProgressBar.h"
#include "platform/widgets/TForm.h"

namespace diagnostics {

// The read-only status memo of the diagnostic windows: a sunken frame around
// navy 16-pixel Verdana text, one text per line.
class Memo : public Gtk::Frame {
public:
    Memo();
    void Clear();
    void Add(const std::string& line);
    std::vector<std::string> Lines() const { return lines_; }

private:
    void Show();
    Gtk::TextView view_;
    std::vector<std::string> lines_;
};

// What the three diagnostic windows share: the memo, the hold's progress bar,
// the signal trace with its chart, the start-up and closing sequences, the
// ignition waits, the output switching and the window's cancellation.
//
// A sequence (a reading, a reset, the throttle check's start) waits through
// WaitIgnition and RunHold. Closing the window, or the program ending, sets
// the window's Cancel flag: every wait returns false within one tick, and the
// sequence then returns without touching the port again (Ending()).
class TDiagnosticForm : public platform::TForm {
public:
    Memo Memo1;
    platform::ProgressBar ECProgressBar1;
    platform::LineChart ECConfCurve1;
    SignalTrace Trace;

    int MaxPoints = 600;
    int TimeoutIgnition = 5000;

    // Clears the trace: every point low, nothing filled, redrawn.
    void RESET_GRID() { Trace.RESET_GRID(); }
    // True while one of this window's sequences waits or holds.
    bool Busy() const { return busy_ > 0; }
    const platform::Cancellation& Cancel() const { return cancel_; }

protected:
    TDiagnosticForm(const std::string& caption, int width, int height);

    // How the start-up sequence differs between the windows.
    struct StartupPlan {
        std::function<void()> copySettings;  // the window's settings from the setup window
        std::vector<platform::Led*> lamps;   // darkened
        Gtk::Button* readButton = nullptr;   // enabled, when the window has one
        bool reopenPort = false;             // close the port before opening it
    };
    // The start-up sequence of every diagnostic window: memo cleared, settings
    // copied, chart coloured and scaled, read button enabled, lamps dark, trace
    // rebuilt, port opened with RTS and DTR off; the setup window is shown
    // modally when the port does not open. The setup window's pin monitor is
    // stopped first, so its input queries never mix with this window's.
    void RunStartup(const StartupPlan& plan);
    // The closing sequence: cancels whatever this window runs, lets `release`
    // switch off the outputs the window drove (the port still open), then
    // closes the port.
    void RunClosing(const std::function<void()>& release);

    // Marks a sequence as running; a second one is not started meanwhile.
    class BusyScope {
    public:
        explicit BusyScope(TDiagnosticForm& form) : form_(form) { ++form_.busy_; }
        ~BusyScope() { --form_.busy_; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TDiagnosticForm& form_;
    };
    // Starts a sequence: clears the cancellation of an earlier one.
    void BeginSequence() { cancel_.Reset(); }
    // Ends the current sequence's waits (the throttle switch turned off).
    void CancelSequence() { cancel_.Cancel(); }
    // The window closed or the program is ending: a sequence stops here.
    bool Ending() const;

    // WAIT_PIN_STATE on `pin` with this window's ignition time-out and cancellation.
    bool WaitIgnition(int pin, bool awaitInactive);
    // WaitIgnition, and on a failed wait what every sequence does then, unless
    // the window is ending (nothing may be touched then): `onTimeout` (the
    // sequence's own clean-up, e.g. releasing a line it drove), the pop-up
    // closed, the memo showing the text `timeoutTextId` alone. False when the
    // wait failed; the sequence then returns.
    bool AwaitIgnition(int pin, bool awaitInactive, const char* timeoutTextId,
                       const std::function<void()>& onTimeout = {});
    // Shows the progress bar for a hold of `limitMs` (maximum limitMs / 100)
    // and dispatches events until `elapsed`, counted by the caller's 100 ms
    // timer, reaches `limit`; the bar's position follows elapsed / 100. Hides
    // the bar again. False when the wait ended because the window closed or
    // the program is ending.
    bool RunHold(const int& elapsed, const int& limit);

    // Output 1 (DTR) or 3 (RTS) of the basic adapter, "=" + n + state on the
    // smart one. A port failure is shown in the memo; false then.
    bool SwitchOutput(int output, bool on);
    // Called first in a reader tick: restarts `timer` so that the next tick
    // falls one interval after this one began. The loop would otherwise count
    // the interval from the end of the tick, and a smart adapter's three
    // exchanges would stretch every tick by their duration.
    static void KeepCadence(platform::TTimer& timer) { timer.SetEnabled(true); }
    // Adds a sample to the trace.
    void AddSample(int y) { Trace.AddSample(y); }

    static adapter::TLazSerial& Port();

private:
    platform::Cancellation cancel_;
    int busy_ = 0;
};

// Adds the three input lamps with their "#1".."#3" captions above them, at
// the given lamp positions.
void PlacePinLamps(platform::TForm& form, platform::Led* (&lamps)[3], Gtk::Label (&captions)[3], const int (&x)[3],
                   int y);

}  // namespace diagnostics
