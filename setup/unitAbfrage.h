#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

// The two-choice query of the ABS reset: a short or a long hold. The answer
// is the tag: -1 for no choice (Escape, or the window closed), otherwise the
// chosen length in milliseconds.
class TFormAbfrage : public platform::TForm {
public:
    TFormAbfrage();
    Gtk::Label Label1;  // the question
    Gtk::Button Button1, Button2;

    // Shows the query modally with the two holds; returns the tag.
    int Ask(int shortMs, int longMs);
    void Button1Click();
    void Button2Click();

protected:
    void FormShow() override;

private:
    bool on_key_press_event(GdkEventKey* event) override;
    int short_ = 0;
    int long_ = 0;
};
