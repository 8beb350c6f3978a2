#pragma once
#include <gtkmm.h>

#include <array>
#include <string>

#include "diagnostics/FaultTables.h"

#include "platform/widgets/TForm.h"

class TFormTPS : public platform::TForm {
public:
    TFormTPS();
    Gtk::Button SpeedButton1;
    Gtk::Button BitBtn3;

private:
    void SpeedButton1Click() { Close(); }
};
