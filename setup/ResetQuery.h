#pragma once
#include <gtkmm.h>

#include "platform/widgets/TForm.h"

// The two-choice query of the ABS reset: a short or a long hold. The answer
// is the tag: -1 for no choice (Escape, or the window closed), otherwise the
// chosen length in milliseconds.
class ResetQuery : public platform::TForm {  // TFormAbfrage
public:
    ResetQuery();
    Gtk::Label questionLabel;  // Label1
    Gtk::Button shortButton;   // Button1
    Gtk::Button longButton;    // Button2

    // Shows the query modally with the two holds; returns the tag.
    int Ask(int shortMs, int longMs);
    void OnShortChosen();
    void OnLongChosen();

protected:
    void FormShow() override;

private:
    bool on_key_press_event(GdkEventKey* event) override;
    int short_ = 0;
    int long_ = 0;
};
