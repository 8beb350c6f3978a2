#pragma once
#include <gtkmm.h>

#include "platform/widgets/SpinEdit.h"
#include "platform/widgets/TForm.h"

// The trip counter dialog: borderless, kept above the speedometer window. It hands back 1 (OK) or -1
// (cancelled) in its tag; the reading is then in the two entries, whole part and tenths.
class TripCounterWindow : public platform::TForm {  // TFormTripCounter
public:
    TripCounterWindow();
    Gtk::Label titleLabel;  // Label2
    Gtk::Label unitLabel;   // Label3
    Gtk::Label commaLabel;  // Label1
    // The buttons move 0..999 and 0..9; the tenths take up to 100 when typed or set, so that a reading of
    // x.95 or more opens as x and 10.
    platform::SpinEdit wholeEdit{0, 999, 0, 999};  // SpinEdit1
    platform::SpinEdit tenthsEdit{0, 9, 0, 100};   // SpinEdit2
    Gtk::Button okButton;                          // BitBtn1
    Gtk::Button cancelButton;                      // BitBtn2
    void OnOk();
    void OnCancel();
    // Captions from the current texts; the distance unit follows `metric`.
    void ApplyCaptions(bool metric);
    // The distance unit: km when `metric`, else miles.
    void ShowUnit(bool metric);

protected:
    void FormShow() override;
    // Escape cancels, as the cancel button does.
    bool on_key_press_event(GdkEventKey* event) override;
};
