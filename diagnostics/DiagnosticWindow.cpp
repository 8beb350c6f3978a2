#include "diagnostics/DiagnosticWindow.h"

#include "diagnostics/TraceChart.h"
#include "platform/widgets/Controls.h"

namespace diagnostics {

Memo::Memo() {
    set_shadow_type(Gtk::SHADOW_IN);
    view_.set_editable(false);
    view_.set_cursor_visible(false);
    view_.set_wrap_mode(Gtk::WRAP_WORD);
    view_.set_left_margin(2);
    platform::SetFont(view_, "Verdana 12");
    view_.modify_text(Gtk::STATE_NORMAL, platform::RgbColor(0, 0, 128));
    add(view_);
    view_.show();
    Add("Status");
}

void Memo::Clear() {
    lines_.clear();
    Show();
}

void Memo::Add(const std::string& line) {
    lines_.push_back(line);
    Show();
}

void Memo::Show() {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) text += (i ? "\n" : "") + lines_[i];
    view_.get_buffer()->set_text(text);
}

DiagnosticWindow::DiagnosticWindow(const std::string& caption, int width, int height, DiagnosticLinks links)
    : platform::TForm(caption, width, height), links_(std::move(links)) {
    platform::SetFont(*this, "Verdana 10");
    ShowTrace(Trace, traceChart);
    holdProgress.SetColors(255, 255, 255, 0, 0, 128);
    afterReset_.OnTimer = [this](platform::TTimer& t) {
        t.SetEnabled(false);
        if (get_visible() && SessionBase().CurrentActions().read && links_.offerReadAgain && links_.offerReadAgain())
            ReadMemory();
    };
}

void DiagnosticWindow::Finished(const Result& result) {
    const bool reset = result.procedure == Procedure::MotronicReset || result.procedure == Procedure::AbsReset;
    // The question waits until the reset's sequence has returned, so that the
    // reading it offers can start.
    if (reset && result.outcome == Outcome::Completed) afterReset_.SetEnabled(true);
}

void DiagnosticWindow::ShowProgress(double max) {
    holdProgress.SetMax(max);
    holdProgress.SetPosition(0);
    holdProgress.show();
}

void DiagnosticWindow::ShowHint(adapter::HintStep step) { links_.popup.ShowStep(step); }

void DiagnosticWindow::SetLamp(int index, bool lit) {
    if (index >= 0 && static_cast<std::size_t>(index) < lamps_.size())
        lamps_[static_cast<std::size_t>(index)]->SetActive(lit);
}

void DiagnosticWindow::EnableActions(const Actions& actions) {
    if (readButton_) readButton_->set_sensitive(actions.read);
    if (resetButton_) resetButton_->set_sensitive(actions.reset);
    // A video needs no adapter, only a window that runs nothing else.
    if (videoButton_) videoButton_->set_sensitive(!SessionBase().Busy() && !SessionBase().Sampling());
}

void DiagnosticWindow::UseVideoButton(Gtk::Button& button, Procedure reading) {
    videoButton_ = &button;
    button.signal_clicked().connect([this, reading] {
        if (!links_.readVideo || SessionBase().Busy() || SessionBase().Sampling()) return;
        if (const auto taken = links_.readVideo(reading)) ShowVideoReading(*taken);
    });
}

void DiagnosticWindow::ShowVideoReading(const VideoResult& reading) {
    memo.Clear();
    for (const auto& line : reading.lines) memo.Add(line);
    ResetGrid();
    for (const int sample : reading.result.samples) Trace.AddSample(sample);
    for (const auto& digit : reading.result.digits) MarkDigit(digit.first, digit.last, digit.label);
    links_.sink.Finished(reading.result);
}

void DiagnosticWindow::ShowBlink(bool on) { links_.popup.Blink(on); }

void DiagnosticWindow::RunStartup(bool reopenPort) {
    Settings = prepared_;
    traceChart.SetGridColor(colours_.grid[0], colours_.grid[1], colours_.grid[2]);
    traceChart.SetLineColor(colours_.line[0], colours_.line[1], colours_.line[2]);
    traceChart.SetXMax(Settings.MaxPoints);
    traceChart.Redraw();
    Trace.Rebuild(Settings.MaxPoints);
    if (SessionBase().Startup(reopenPort)) return;
    // Let the user choose another port; this window stays open either way.
    if (links_.chooseAnotherPort) links_.chooseAnotherPort();
    SessionBase().UpdateActions();
}

void PlacePinLamps(platform::TForm& form, platform::Led* (&lamps)[3], Gtk::Label (&captions)[3], const int (&x)[3],
                   int y) {
    for (int i = 0; i < 3; ++i) {
        captions[i].set_text("#" + std::to_string(i + 1));
        platform::SetFont(captions[i], "Verdana Italic 8");
        captions[i].modify_fg(Gtk::STATE_NORMAL, platform::RgbColor(0, 0, 128));
        form.Place(captions[i], x[i], y - 16, 24, 14);
        form.Place(*lamps[i], x[i], y, 24, 24);
    }
}

}  // namespace diagnostics
