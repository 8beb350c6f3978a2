#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

class TFormAbout : public platform::TForm {
public:
    TFormAbout();
    Gtk::Button SpeedButton1;

private:
    void SpeedButton1Click() { Close(); }
};
