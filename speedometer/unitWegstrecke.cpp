/*
 * Builds a small undecorated dialog, kept above other windows, that takes a distance in two parts
 * around a comma, in kilometres or miles. The numbers stay in the two spin edits, and Tag carries
 * the outcome: 1 after OK, -1 after construction, showing or cancelling.
 */
#include "speedometer/unitWegstrecke.h"

#include "i18n/ResourceStrings.h"
#include "platform/widgets/ButtonIcon.h"
#include "platform/widgets/Controls.h"

TFormTripCounter::TFormTripCounter() : platform::TForm("", 194, 141) {
    set_decorated(false);
    set_keep_above(true);
    platform::InitLabel(Label2, "");
    Label2.set_alignment(0.5, 0.0);
    platform::SetFont(Label2, "Verdana Bold 9");
    platform::SetTextColor(Label2, 0, 0, 128);
    platform::InitLabel(Label3, "");
    platform::SetFont(Label3, "Verdana Italic 9");
    platform::SetTextColor(Label3, 0, 0, 255);
    platform::InitLabel(Label1, ",");
    Label1.set_alignment(0.5, 0.5);
    platform::SetFont(Label1, "Arial Bold 20");
    Place(Label2, 0, 8, 194, 17);
    Place(Label3, 8, 30, 120, 17);

    // Only the down and up buttons: both entries fit side by side.
    for (platform::SpinEdit* e : {&SpinEdit1, &SpinEdit2}) {
        e->ToMin.hide();
        e->ToMax.hide();
        e->Edit.set_width_chars(3);
        e->Edit.set_alignment(0.5);
        platform::SetFont(e->Edit, "Arial Bold 14");
    }
    SpinEdit1.SetValue(999);
    // The row fills the 194 wide form without gaps: 6 + 86 = 92 starts the comma, 92 + 14 = 106
    // the second entry, which ends at 188.
    Place(SpinEdit1, 6, 52, 86, 34);
    Place(Label1, 92, 48, 14, 40);
    Place(SpinEdit2, 106, 52, 82, 34);

    BitBtn1.set_label("OK");
    platform::SetButtonIcon(BitBtn1, platform::Glyph::Ok);
    Place(BitBtn1, 8, 98, 118, 34);
    platform::SetButtonIcon(BitBtn2, platform::Glyph::Cancel);
    Place(BitBtn2, 140, 98, 46, 34);
    BitBtn1.signal_clicked().connect(sigc::mem_fun(*this, &TFormTripCounter::BitBtn1Click));
    BitBtn2.signal_clicked().connect(sigc::mem_fun(*this, &TFormTripCounter::BitBtn2Click));
    ApplyCaptions(true);
    Tag = -1;
}

// Clears the 1 left by an earlier OK, which would otherwise still read as confirmed.
void TFormTripCounter::FormShow() { Tag = -1; }

void TFormTripCounter::BitBtn1Click() {
    // A number still being typed counts as entered.
    SpinEdit1.Edit.activate();
    SpinEdit2.Edit.activate();
    // Set before Close(), so code run by the closing already sees the outcome.
    Tag = 1;
    Close();
}

void TFormTripCounter::BitBtn2Click() {
    Tag = -1;
    Close();
}

bool TFormTripCounter::on_key_press_event(GdkEventKey* event) {
    if (event->keyval == GDK_KEY_Escape) {
        BitBtn2Click();
        // Handled here, so the base form does not get Escape as well.
        return true;
    }
    return platform::TForm::on_key_press_event(event);
}

void TFormTripCounter::ApplyCaptions(bool metric) {
    Label2.set_text(i18n::Text("unitmain.k_tripcounter"));
    ShowUnit(metric);
}

// Changes the caption only; the numbers entered are not converted.
void TFormTripCounter::ShowUnit(bool metric) {
    Label3.set_text(i18n::Text(metric ? "unitmain.k_km" : "unitmain.k_miles"));
}
