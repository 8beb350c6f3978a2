/*
 * Draws a bar from a position and a maximum. The setters store their values and queue a repaint,
 * and the expose handler turns them into a pixel width through Fraction. Trough, fill and frame
 * are painted in that order, since the trough covers the whole widget.
 */
#include "platform/widgets/ProgressBar.h"

#include <algorithm>
#include <cmath>

namespace platform {

ProgressBar::ProgressBar() = default;

void ProgressBar::SetMax(double max) {
    if (max == max_) return;
    max_ = max;
    queue_draw();
}

void ProgressBar::SetPosition(double position) {
    if (position == position_) return;
    position_ = position;
    queue_draw();
}

double ProgressBar::Fraction() const {
    // Written as a negation so that a NaN maximum also gives 0. Position 5 of 20 gives 0.25, and
    // 25 of 20 is held at 1.
    if (!(max_ > 0)) return 0;
    return std::clamp(position_ / max_, 0.0, 1.0);
}

void ProgressBar::SetColors(unsigned char r, unsigned char g, unsigned char b, unsigned char barR, unsigned char barG,
                            unsigned char barB) {
    back_[0] = r / 255.0, back_[1] = g / 255.0, back_[2] = b / 255.0;
    bar_[0] = barR / 255.0, bar_[1] = barG / 255.0, bar_[2] = barB / 255.0;
    queue_draw();
}

bool ProgressBar::on_expose_event(GdkEventExpose*) {
    if (!get_window()) return true;
    auto cr = get_window()->create_cairo_context();
    const int w = get_allocation().get_width(), h = get_allocation().get_height();
    cr->set_source_rgb(back_[0], back_[1], back_[2]);
    cr->paint();
    // The fill stays inside a 2-pixel inset so the frame remains visible.
    const double inner = std::max(0, w - 4);
    // The fill ends on a whole pixel: a width of 104 leaves 100 inside, and a fraction of 0.255
    // fills 25.
    const double filled = std::floor(inner * Fraction());
    if (filled > 0 && h > 4) {
        cr->set_source_rgb(bar_[0], bar_[1], bar_[2]);
        cr->rectangle(2, 2, filled, h - 4);
        cr->fill();
    }
    cr->set_source_rgb(0.5, 0.5, 0.5);
    cr->set_line_width(1);
    cr->rectangle(0.5, 0.5, w - 1, h - 1);
    cr->stroke();
    return true;
}

}  // namespace platform
