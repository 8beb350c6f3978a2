#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

// The about window: thanks and credits.
class TFormAbout : public platform::TForm {
public:
    TFormAbout();
    Gtk::Button SpeedButton1;
    Gtk::Label Label1, Label2, Label3;
};
