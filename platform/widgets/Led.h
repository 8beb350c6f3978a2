#pragma once
#include <gtkmm.h>

#include "platform/app/TTimer.h"

namespace platform {

// A round indicator lamp, lit or dark, that can blink.
class Led : public Gtk::DrawingArea {
public:
    Led();
    bool Active() const { return active_; }
    void SetActive(bool on);
    bool Blinking() const { return blink_.Enabled(); }
    void SetBlink(bool on);
    void SetBlinkInterval(Millis ms) { blink_.SetInterval(ms); }
    // Lit colour (lime by default) and the dark colour (green).
    void SetColors(double r, double g, double b, double darkR, double darkG, double darkB);
    // What is drawn right now: lit, and not in the dark half of a blink.
    bool ShowsLit() const { return active_ && !blinkDark_; }

private:
    bool on_expose_event(GdkEventExpose* event) override;
    bool active_ = false;
    bool blinkDark_ = false;
    TTimer blink_{300};
    double lit_[3] = {0, 1, 0};
    double dark_[3] = {0, 0.5, 0};
};

}  // namespace platform
