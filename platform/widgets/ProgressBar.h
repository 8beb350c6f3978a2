#pragma once
#include <gtkmm.h>

namespace platform {

// A flat progress bar: a white trough with a framed border, filled from the
// left in proportion to Position / Max. Max may be fractional (a 2 s hold in
// 100 ms steps has a maximum of 20.0); positions outside 0..Max draw as empty
// or full.
class ProgressBar : public Gtk::DrawingArea {
public:
    ProgressBar();
    void SetMax(double max);
    double Max() const { return max_; }
    void SetPosition(double position);
    double Position() const { return position_; }
    // The filled share of the bar, 0..1 (0 while Max is not positive).
    double Fraction() const;
    // Colours as 0..255 components: the trough (white) and the filled part.
    void SetColors(unsigned char r, unsigned char g, unsigned char b, unsigned char barR, unsigned char barG,
                   unsigned char barB);

private:
    bool on_expose_event(GdkEventExpose* event) override;
    double max_ = 100;
    double position_ = 0;
    double back_[3] = {1, 1, 1};
    double bar_[3] = {0, 0, 128 / 255.0};
};

}  // namespace platform
