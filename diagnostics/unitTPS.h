#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

class TFormTPS : public platform::TForm {
public:
    TFormTPS();
    Gtk::Button SpeedButton1;

private:
    void SpeedButton1Click() { Close(); }
};
