#pragma once
#include <gtkmm.h>

#include <array>
#include <string>

#include "diagnostics/FaultTables.h"
#include "platform/widgets/TForm.h"

// The engine control unit window: blink-code fault memory.
class TFormMotronic : public platform::TForm {
public:
    TFormMotronic();
    Gtk::Button SpeedButton1;
    Gtk::Button BitBtn1, BitBtn3;
    std::array<diagnostics::TCodeText, 13> CodeTable;

    // Captions, help button and code texts from the current language.
    void ApplyCaptions();
};
