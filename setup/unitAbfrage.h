#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

// The two-choice query: short or long ABS reset. The answer is the tag:
// -1 for no choice, otherwise the chosen length in milliseconds.
class TFormAbfrage : public platform::TForm {
public:
    TFormAbfrage();
    Gtk::Button Button1, Button2;
    void Button1Click();
    void Button2Click();

protected:
    void FormShow() override;
};
