#pragma once
#include <gtkmm.h>

#include <array>
#include <string>

#include "diagnostics/FaultTables.h"

#include "platform/widgets/TForm.h"

class TFormABS : public platform::TForm {
public:
    TFormABS();
    Gtk::Button SpeedButton1;
    Gtk::Button BitBtn3;
    std::array<std::string, 9> AbsTexts;  // [1]..[8]

private:
    void SpeedButton1Click() { Close(); }
};
