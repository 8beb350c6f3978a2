#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

class TFormMotronic : public platform::TForm {
public:
    TFormMotronic();
    Gtk::Button SpeedButton1;

private:
    void SpeedButton1Click() { Close(); }
};
