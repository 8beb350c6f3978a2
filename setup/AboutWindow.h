#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

// The about window: thanks and credits, in the chosen language.
class AboutWindow : public platform::TForm {  // TFormAbout
public:
    AboutWindow();
    // Takes the texts of the language applied last.
    void ApplyCaptions();
    void LanguageApplied() override { ApplyCaptions(); }

    Gtk::Button closeButton;     // SpeedButton1
    Gtk::Label thanksLabel;      // Label1
    Gtk::Label supportersLabel;  // Label2
    Gtk::Label authorLabel;      // Label3
};
