#pragma once
#include <gtkmm.h>

#include <functional>

namespace platform {

// A pair of down/up buttons stepping a value between Min and Max.
class SpinBtns : public Gtk::HBox {
public:
    SpinBtns();
    double Value() const { return value_; }
    // Sets the value limited to [Min, Max]; OnChange follows when it changed.
    void SetValue(double value);
    void SetMax(double max);
    double Max() const { return max_; }
    void SetMin(double min);
    double Min() const { return min_; }
    double Increment = 1;
    std::function<void()> OnChange;
    Gtk::Button Down, Up;

private:
    double value_ = 1, min_ = 1, max_ = 6;
};

}  // namespace platform
