#pragma once
#include <gtkmm.h>

#include <functional>

namespace platform {

// A numeric field with four buttons (to minimum, down, up, to maximum). The
// buttons move within the button range; typed values and values set by code
// are limited to the wider edit range.
class SpinEdit : public Gtk::HBox {
public:
    SpinEdit(double buttonMin, double buttonMax, double editMin, double editMax);
    double Value() const { return value_; }
    void SetValue(double value);
    std::function<void()> OnChange;

    Gtk::Entry Edit;
    Gtk::Button ToMin, Down, Up, ToMax;

private:
    void Commit();
    void Step(double delta);
    double buttonMin_, buttonMax_, editMin_, editMax_;
    double value_ = 0;
};

}  // namespace platform
