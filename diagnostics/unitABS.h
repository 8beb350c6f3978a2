#pragma once
#include <gtkmm.h>

#include <array>
#include <string>

#include "diagnostics/FaultTables.h"
#include "platform/widgets/TForm.h"

// The ABS fault memory window.
class TFormABS : public platform::TForm {
public:
    TFormABS();
    Gtk::Button SpeedButton1;
    Gtk::Button BitBtn3;
    std::array<std::string, 9> AbsTexts;  // [1]..[8]

    // Help button caption and fault texts from the current language.
    void ApplyCaptions();
};
