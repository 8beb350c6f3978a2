#pragma once
#include <gtkmm.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapter/InstructionPopup.h"
#include "diagnostics/DiagnosticSession.h"
#include "diagnostics/SequenceSettings.h"
#include "diagnostics/SessionView.h"
#include "diagnostics/SignalTrace.h"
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

// A reading taken from a video of the lamp instead of the adapter: what it
// found, and the memo lines that say so.
struct VideoResult {
    Result result;
    std::vector<std::string> lines;
};

// What the program gives a diagnostic window: the adapter's port, the
// instruction pop-up, and its ways to let the user choose another port (the
// setup window, modal) and, for the ABS reset, to ask for the hold (the
// query window, modal: the hold in ms, or -1 for no choice).
struct DiagnosticLinks {
    adapter::AdapterPort& port;
    adapter::InstructionPopup& popup;
    std::function<void()> chooseAnotherPort;
    std::function<int(int shortMs, int longMs)> askResetHold;
    // Before a reset: whether to clear (the user's answer; true when not asked).
    std::function<bool(Procedure reset)> confirmClear;
    // After a reset that ended as planned: whether to read the memory again now.
    std::function<bool()> offerReadAgain;
    // Where the procedures are kept.
    ResultSink& sink;
    // Lets the user read the engine unit's or ABS unit's output from a video
    // of the lamp: the reading they took, or nothing.
    std::function<std::optional<VideoResult>(Procedure reading)> readVideo = {};
};

// The trace chart's background and line, as 0..255 components.
struct ChartColours {
    std::array<unsigned char, 3> grid{0, 128, 0};
    std::array<unsigned char, 3> line{0, 255, 0};
};

// What the three diagnostic windows share: the memo, the hold's progress bar,
// the signal trace with its chart, and the view side of their session (the
// procedures themselves are the session's). Each window adds its buttons and
// lamps and wires them.
class DiagnosticWindow : public platform::TForm, public SessionView {
public:
    Memo memo;                           // Memo1
    platform::ProgressBar holdProgress;  // ECProgressBar1
    platform::LineChart traceChart;      // ECConfCurve1
    SignalTrace Trace;
    // The timing values the window's procedures run with, taken at each start-up.
    SequenceSettings Settings;

    // Before each showing: the values the procedures are to run with, and the
    // chart's colours; the start-up takes them.
    void Prepare(const SequenceSettings& settings, const ChartColours& colours) {
        prepared_ = settings;
        colours_ = colours;
    }

    // Clears the trace: every point low, nothing filled, redrawn.
    void ResetGrid() { Trace.ResetGrid(); }

    // The session's view.
    void ClearMemo() override { memo.Clear(); }
    void AddMemoLine(const std::string& line) override { memo.Add(line); }
    void ShowProgress(double max) override;
    void SetProgress(double position) override { holdProgress.SetPosition(position); }
    void HideProgress() override { holdProgress.hide(); }
    void AddTraceSample(int y) override { Trace.AddSample(y); }
    void ResetTrace() override { ResetGrid(); }
    void MarkDigit(std::size_t first, std::size_t last, const std::string& label) override {
        Trace.AddLabel(static_cast<long long>(first), static_cast<long long>(last), label);
    }
    void ClearDigitMarks() override { Trace.ClearLabels(); }
    // Paints the tick's changes at once: the loop then sleeps until the next
    // tick instead of waking for a repaint of its own.
    void TickShown() override { gdk_window_process_all_updates(); }
    void ShowHint(adapter::HintStep step) override;
    void ShowBlink(bool on) override;
    // Lamp i of those given to UseLamps.
    void SetLamp(int index, bool lit) override;
    // The read and reset buttons given to UseButtons follow what can act;
    // the video button, whether a procedure runs.
    void EnableActions(const Actions& actions) override;
    bool ConfirmClear(Procedure reset) override { return !links_.confirmClear || links_.confirmClear(reset); }
    // After a completed reset, offers to read again.
    void Finished(const Result& result) override;
    void CountDown(int ms) override { links_.popup.CountDown(ms); }

protected:
    DiagnosticWindow(const std::string& caption, int width, int height, DiagnosticLinks links);

    // The window's lamps, in the order the session numbers them.
    void UseLamps(std::vector<platform::Led*> lamps) { lamps_ = std::move(lamps); }
    void UseButtons(Gtk::Widget* read, Gtk::Widget* reset) {
        readButton_ = read;
        resetButton_ = reset;
    }
    // The button that reads a video of the lamp as `reading`: it asks the
    // program for the reading, then shows it as a live reading's and keeps it.
    void UseVideoButton(Gtk::Button& button, Procedure reading);
    // Shows a video's reading: memo, trace and digits as a live reading's;
    // then it is kept.
    void ShowVideoReading(const VideoResult& reading);

    virtual DiagnosticSession& SessionBase() = 0;
    // Reads the fault memory as the read button does (the throttle window: nothing).
    virtual void ReadMemory() {}

    // The start-up sequence of every diagnostic window: the prepared settings
    // taken, the chart coloured and scaled, the trace rebuilt, and the
    // session's start-up (memo, lamps, port); the user is let choose another
    // port when it does not open.
    void RunStartup(bool reopenPort);

    DiagnosticLinks links_;

private:
    SequenceSettings prepared_;
    ChartColours colours_;
    std::vector<platform::Led*> lamps_;
    // Asks to read again once the reset's sequence has returned.
    platform::TTimer afterReset_{1};
    Gtk::Widget* readButton_ = nullptr;
    Gtk::Widget* resetButton_ = nullptr;
    Gtk::Widget* videoButton_ = nullptr;
};

// Adds the three input lamps with their "#1".."#3" captions above them, at
// the given lamp positions.
void PlacePinLamps(platform::TForm& form, platform::Led* (&lamps)[3], Gtk::Label (&captions)[3], const int (&x)[3],
                   int y);

}  // namespace diagnostics
