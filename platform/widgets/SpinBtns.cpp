/*
 * Steps a bounded value with two buttons; clicks and limit changes go through SetValue, which
 * stores the result before it calls OnChange.
 */
#include "platform/widgets/SpinBtns.h"

#include <algorithm>

namespace platform {

SpinBtns::SpinBtns() : Gtk::HBox(true, 2) {
    Down.add(*Gtk::manage(new Gtk::Arrow(Gtk::ARROW_DOWN, Gtk::SHADOW_NONE)));
    Up.add(*Gtk::manage(new Gtk::Arrow(Gtk::ARROW_UP, Gtk::SHADOW_NONE)));
    pack_start(Down);
    pack_start(Up);
    Down.signal_clicked().connect([this] { SetValue(value_ - Increment); });
    Up.signal_clicked().connect([this] { SetValue(value_ + Increment); });
    show_all_children();
}

void SpinBtns::SetValue(double value) {
    // std::clamp needs low <= high, so a maximum below the minimum counts as the minimum: with
    // limits 1 and 0 the value becomes 1.
    const double v = std::clamp(value, min_, std::max(min_, max_));
    if (v == value_) return;
    value_ = v;
    if (OnChange) OnChange();
}

void SpinBtns::SetMax(double max) {
    max_ = max;
    if (value_ > max_) SetValue(max_);
}

void SpinBtns::SetMin(double min) {
    min_ = min;
    if (value_ < min_) SetValue(min_);
}

}  // namespace platform
