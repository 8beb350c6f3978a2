#pragma once
#include <gtkmm.h>

#include <string>
#include <vector>

#include "diagnostics/DiagnosticSession.h"
#include "diagnostics/SequenceSettings.h"
#include "diagnostics/SessionView.h"
#include "diagnostics/SignalTrace.h"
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
// the signal trace with its chart, and the view side of their session (the
// procedures themselves are the session's). Each window adds its buttons and
// lamps and wires them.
class TDiagnosticForm : public platform::TForm, public SessionView {
public:
    Memo Memo1;
    platform::ProgressBar ECProgressBar1;
    platform::LineChart ECConfCurve1;
    SignalTrace Trace;
    // The timing values the window's procedures run with, copied from the
    // setup window at each start-up.
    SequenceSettings Settings;

    // Clears the trace: every point low, nothing filled, redrawn.
    void RESET_GRID() { Trace.RESET_GRID(); }

    // The session's view.
    void ClearMemo() override { Memo1.Clear(); }
    void AddMemoLine(const std::string& line) override { Memo1.Add(line); }
    void ShowProgress(double max) override;
    void SetProgress(double position) override { ECProgressBar1.SetPosition(position); }
    void HideProgress() override { ECProgressBar1.hide(); }
    void AddTraceSample(int y) override { Trace.AddSample(y); }
    void ResetTrace() override { RESET_GRID(); }
    void ShowHint(int step) override;
    void ShowBlink(bool on) override;
    // Lamp i of those given to UseLamps.
    void SetLamp(int index, bool lit) override;
    // The read and reset buttons given to UseButtons follow what can act.
    void EnableActions(const Actions& actions) override;

protected:
    TDiagnosticForm(const std::string& caption, int width, int height);

    // The window's lamps, in the order the session numbers them.
    void UseLamps(std::vector<platform::Led*> lamps) { lamps_ = std::move(lamps); }
    void UseButtons(Gtk::Widget* read, Gtk::Widget* reset) {
        readButton_ = read;
        resetButton_ = reset;
    }

    virtual DiagnosticSession& SessionBase() = 0;

    // The start-up sequence of every diagnostic window: the setup window's
    // pin monitor stopped (its queries must not mix with this window's), the
    // settings copied, the chart coloured and scaled, the trace rebuilt, and
    // the session's start-up (memo, lamps, port); the setup window is shown
    // modally when the port does not open.
    void RunStartup(bool reopenPort);

private:
    std::vector<platform::Led*> lamps_;
    Gtk::Widget* readButton_ = nullptr;
    Gtk::Widget* resetButton_ = nullptr;
};

// The twelve timing values as the setup window's editors hold them now,
// truncated to whole numbers.
SequenceSettings SettingsFromSetup();

// Adds the three input lamps with their "#1".."#3" captions above them, at
// the given lamp positions.
void PlacePinLamps(platform::TForm& form, platform::Led* (&lamps)[3], Gtk::Label (&captions)[3], const int (&x)[3],
                   int y);

}  // namespace diagnostics
