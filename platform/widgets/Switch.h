#pragma once
#include <gtkmm.h>

#include <functional>

namespace platform {

// A toggle switch: a groove with a knob that sits right when the switch is on
// and left when it is off. The groove is green when on and maroon when off.
// An optional caption is drawn centred above the groove.
//
// OnChange runs after every change of the position, whether the user clicked
// (mouse, or Space/Return with the focus) or the program called SetChecked;
// setting the position it already has changes nothing and runs nothing.
class Switch : public Gtk::DrawingArea {
public:
    Switch();
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    // What a user's click does: flips the switch.
    void Click() { SetChecked(!checked_); }
    void SetCaption(const Glib::ustring& caption);
    const Glib::ustring& Caption() const { return caption_; }
    // Groove colours as 0..255 components.
    void SetGrooveColors(unsigned char onR, unsigned char onG, unsigned char onB, unsigned char offR,
                         unsigned char offG, unsigned char offB);
    // The groove's place within the widget (below the caption, if any).
    Gdk::Rectangle GrooveArea() const;

    std::function<void()> OnChange;

private:
    bool on_expose_event(GdkEventExpose* event) override;
    bool on_button_press_event(GdkEventButton* event) override;
    bool on_button_release_event(GdkEventButton* event) override;
    bool on_key_press_event(GdkEventKey* event) override;
    int CaptionHeight() const;

    bool checked_ = false;
    bool pressed_ = false;  // the left button went down on the switch
    Glib::ustring caption_;
    double on_[3] = {0, 128 / 255.0, 0};
    double off_[3] = {128 / 255.0, 0, 0};
};

}  // namespace platform
