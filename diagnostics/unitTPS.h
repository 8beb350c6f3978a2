#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

// The throttle position sensor window.
class TFormTPS : public platform::TForm {
public:
    TFormTPS();
    Gtk::Button SpeedButton1;
    Gtk::Button BitBtn3;

    // Help button caption from the current language.
    void ApplyCaptions();
};
