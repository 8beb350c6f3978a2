#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

// The trip counter dialog: borderless, kept above the speedometer window.
class TFormTripCounter : public platform::TForm {
public:
    TFormTripCounter();
    Gtk::Label Label2, Label3;
    // Captions from the current texts; the distance unit follows `metric`.
    void ApplyCaptions(bool metric);
};
