#include "diagnostics/DiagnosticForm.h"

#include "adapter/unitHint.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/widgets/Controls.h"
#include "setup/unitSetup.h"
#include "shell/AdapterHub.h"
#include "shell/Forms.h"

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

TDiagnosticForm::TDiagnosticForm(const std::string& caption, int width, int height)
    : platform::TForm(caption, width, height) {
    platform::SetFont(*this, "Verdana 10");
    Trace.OnChange = [this] { ECConfCurve1.Redraw(); };
    ECConfCurve1.SetSource([this] { return Trace.MaxPoints(); }, [this](int i) { return double(Trace.Y(i)); });
    ECProgressBar1.SetColors(255, 255, 255, 0, 0, 128);
}

adapter::TLazSerial& TDiagnosticForm::Port() { return shell::AdapterPort(); }

bool TDiagnosticForm::Ending() const { return platform::Application->Stopping(&cancel_); }

void TDiagnosticForm::RunStartup(const StartupPlan& plan) {
    FormSetup->StopMonitor();
    cancel_.Reset();
    Memo1.Clear();
    if (plan.copySettings) plan.copySettings();
    ECConfCurve1.SetGridColor(GridColor.r, GridColor.g, GridColor.b);
    ECConfCurve1.SetLineColor(LineColor.r, LineColor.g, LineColor.b);
    ECConfCurve1.SetXMax(MaxPoints);
    ECConfCurve1.Redraw();
    if (plan.readButton) plan.readButton->set_sensitive(true);
    for (auto* lamp : plan.lamps) lamp->SetActive(false);
    Trace.Rebuild(MaxPoints);
    auto& port = Port();
    try {
        if (plan.reopenPort) port.SetActive(false);
        port.SetActive(true);
        port.SetRTS(false);
        port.SetDTR(false);
    } catch (const platform::SerialError&) {
        // Let the user choose another port; this window stays open either way.
        FormSetup->ShowModal();
    }
}

void TDiagnosticForm::RunClosing(const std::function<void()>& release) {
    cancel_.Cancel();
    ECProgressBar1.hide();
    auto& port = Port();
    if (port.Active() && release) release();
    try {
        port.SetActive(false);
    } catch (const platform::SerialError& e) {
        port.NoteError(e);
    }
}

bool TDiagnosticForm::WaitIgnition(int pin, bool awaitInactive) {
    return WAIT_PIN_STATE(pin, awaitInactive, TimeoutIgnition, &cancel_);
}

bool TDiagnosticForm::AwaitIgnition(int pin, bool awaitInactive, const char* timeoutTextId,
                                    const std::function<void()>& onTimeout) {
    if (WaitIgnition(pin, awaitInactive)) return true;
    if (Ending()) return false;
    if (onTimeout) onTimeout();
    SHOW_HINT(0);
    Memo1.Clear();
    Memo1.Add(i18n::Text(timeoutTextId));
    return false;
}

bool TDiagnosticForm::RunHold(const int& elapsed, const int& limit) {
    ECProgressBar1.SetMax(limit / 100.0);
    ECProgressBar1.SetPosition(0);
    ECProgressBar1.show();
    const bool held = platform::Application->WaitUntil(
        [&] {
            ECProgressBar1.SetPosition(elapsed / 100.0);
            return elapsed >= limit;
        },
        &cancel_);
    ECProgressBar1.hide();
    return held;
}

bool TDiagnosticForm::SwitchOutput(int output, bool on) {
    auto& port = Port();
    try {
        if (adapter::AdapterKind == 1) {
            port.WriteData(adapter::OutputCommand(output, on));
        } else if (output == 1) {
            port.SetDTR(on);
        } else {
            port.SetRTS(on);
        }
        return true;
    } catch (const platform::SerialError& e) {
        Memo1.Add(adapter::SerialErrorReason(e));
        return false;
    }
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
