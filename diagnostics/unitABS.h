#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

class TFormABS : public platform::TForm {
public:
    TFormABS();
    Gtk::Button SpeedButton1;

private:
    void SpeedButton1Click() { Close(); }
};
