/*
 * Draws a round lamp with a highlight and, while it blinks, swaps its lit and dark colours from a
 * timer. The setters store their state and queue a redraw; the expose handler asks ShowsLit for
 * the colour, so the on state and the blink phase stay independent.
 */
#include "platform/widgets/Led.h"

#include <algorithm>
#include <cmath>

namespace platform {

Led::Led() {
    blink_.OnTimer = [this](TTimer&) {
        blinkDark_ = !blinkDark_;
        queue_draw();
    };
}

void Led::SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    queue_draw();
}

void Led::SetBlink(bool on) {
    blink_.SetEnabled(on);
    // Back to the lit phase: a blink stopped in its dark half would otherwise leave an active lamp
    // looking off.
    blinkDark_ = false;
    queue_draw();
}

void Led::SetColors(double r, double g, double b, double darkR, double darkG, double darkB) {
    lit_[0] = r, lit_[1] = g, lit_[2] = b;
    dark_[0] = darkR, dark_[1] = darkG, dark_[2] = darkB;
    queue_draw();
}

bool Led::on_expose_event(GdkEventExpose*) {
    if (!get_window()) return true;
    auto cr = get_window()->create_cairo_context();
    const Gtk::Allocation a = get_allocation();
    const double radius = std::min(a.get_width(), a.get_height()) / 2.0 - 1;
    const double cx = a.get_width() / 2.0, cy = a.get_height() / 2.0;
    const double* c = ShowsLit() ? lit_ : dark_;
    // The inner circle lies up and to the left of the centre, which makes the lighter stop a
    // highlight.
    auto fill = Cairo::RadialGradient::create(cx - radius / 3, cy - radius / 3, radius / 8, cx, cy, radius);
    fill->add_color_stop_rgb(0, std::min(1.0, c[0] + 0.6), std::min(1.0, c[1] + 0.6), std::min(1.0, c[2] + 0.6));
    fill->add_color_stop_rgb(1, c[0] * 0.8, c[1] * 0.8, c[2] * 0.8);
    cr->arc(cx, cy, radius, 0, 2 * M_PI);
    cr->set_source(fill);
    cr->fill_preserve();
    cr->set_source_rgb(0.2, 0.2, 0.2);
    cr->set_line_width(1);
    cr->stroke();
    return true;
}

}  // namespace platform
