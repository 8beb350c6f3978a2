/*
 * Lays out a small modal dialog by fixed pixel positions and reports how it ended through Tag. The
 * caller fills the two entries before showing it and reads them afterwards; the dialog keeps no
 * reading of its own. Tag is -1 from the start of a showing, OnOk alone raises it to 1, and both
 * buttons end in Close.
 */
#include "speedometer/TripCounterWindow.h"

#include "i18n/ResourceStrings.h"
#include "platform/widgets/ButtonIcon.h"
#include "platform/widgets/Controls.h"

TripCounterWindow::TripCounterWindow() : platform::TForm("", 194, 141) {
    set_decorated(false);
    set_keep_above(true);
    platform::InitLabel(titleLabel, "");
    titleLabel.set_alignment(0.5, 0.0);
    platform::SetFont(titleLabel, "Verdana Bold 9");
    platform::SetTextColor(titleLabel, 0, 0, 128);
    platform::InitLabel(unitLabel, "");
    platform::SetFont(unitLabel, "Verdana Italic 9");
    platform::SetTextColor(unitLabel, 0, 0, 255);
    platform::InitLabel(commaLabel, ",");
    commaLabel.set_alignment(0.5, 0.5);
    platform::SetFont(commaLabel, "Arial Bold 20");
    Place(titleLabel, 0, 8, 194, 17);
    Place(unitLabel, 8, 30, 120, 17);

    // Only the down and up buttons: both entries fit side by side.
    for (platform::SpinEdit* e : {&wholeEdit, &tenthsEdit}) {
        e->ToMin.hide();
        e->ToMax.hide();
        e->Edit.set_width_chars(3);
        e->Edit.set_alignment(0.5);
        platform::SetFont(e->Edit, "Arial Bold 14");
    }
    wholeEdit.SetValue(999);
    Place(wholeEdit, 6, 52, 86, 34);
    Place(commaLabel, 92, 48, 14, 40);
    Place(tenthsEdit, 106, 52, 82, 34);

    okButton.set_label("OK");
    platform::SetButtonIcon(okButton, platform::Glyph::Ok);
    Place(okButton, 8, 98, 118, 34);
    platform::SetButtonIcon(cancelButton, platform::Glyph::Cancel);
    Place(cancelButton, 140, 98, 46, 34);
    okButton.signal_clicked().connect(sigc::mem_fun(*this, &TripCounterWindow::OnOk));
    cancelButton.signal_clicked().connect(sigc::mem_fun(*this, &TripCounterWindow::OnCancel));
    ApplyCaptions(true);
    Tag = -1;
}

// The window is created once and shown again, so the 1 left by an earlier OK has to be cleared
// here.
void TripCounterWindow::FormShow() { Tag = -1; }

void TripCounterWindow::OnOk() {
    // A number still being typed counts as entered.
    wholeEdit.Edit.activate();
    tenthsEdit.Edit.activate();
    // Set before Close, so that the result is in place when the dialog ends.
    Tag = 1;
    Close();
}

void TripCounterWindow::OnCancel() {
    Tag = -1;
    Close();
}

bool TripCounterWindow::on_key_press_event(GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Escape) {
        OnCancel();
        // True ends the handling of the key here; other keys go on to TForm.
        return true;
    }
    return platform::TForm::on_key_press_event(event);
}

void TripCounterWindow::ApplyCaptions(bool metric) {
    titleLabel.set_text(i18n::Text("unitmain.k_tripcounter"));
    ShowUnit(metric);
}

void TripCounterWindow::ShowUnit(bool metric) {
    unitLabel.set_text(i18n::Text(metric ? "unitmain.k_km" : "unitmain.k_miles"));
}
