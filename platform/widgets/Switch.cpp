/*
 * Draws a two-position switch and turns mouse and key input into flips. A left press arms it and a
 * release inside completes the click, while a key flips it at once; both paths reach SetChecked,
 * which stores the state, queues a repaint and then calls OnChange. Painting takes its geometry
 * from GrooveArea, which depends on the measured caption height, so groove, knob and focus frame
 * move together.
 */
#include "platform/widgets/Switch.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

void RoundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h, double r) {
    // The radius is cut to half the shorter side so that the corners cannot overlap: a height of 6
    // turns 4 into 3. Cairo joins the four arcs with straight edges, and the new sub-path prevents
    // a line from an earlier current point.
    r = std::min({r, w / 2, h / 2});
    cr->begin_new_sub_path();
    cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
    cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
    cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
    cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
}

}  // namespace

Switch::Switch() {
    // A drawing area receives button and key events only when they are asked for, and grab_focus
    // needs CAN_FOCUS.
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
    set_flags(Gtk::CAN_FOCUS);
}

void Switch::SetChecked(bool on) {
    // This test also ends the recursion when an OnChange handler sets the state it was just told
    // about.
    if (on == checked_) return;
    checked_ = on;
    queue_draw();
    if (OnChange) OnChange();
}

void Switch::SetCaption(const Glib::ustring& caption) {
    caption_ = caption;
    queue_draw();
}

void Switch::SetGrooveColors(unsigned char onR, unsigned char onG, unsigned char onB, unsigned char offR,
                             unsigned char offG, unsigned char offB) {
    on_[0] = onR / 255.0, on_[1] = onG / 255.0, on_[2] = onB / 255.0;
    off_[0] = offR / 255.0, off_[1] = offG / 255.0, off_[2] = offB / 255.0;
    queue_draw();
}

int Switch::CaptionHeight() const {
    if (caption_.empty()) return 0;
    int w = 0, h = 0;
    // The cast is there because create_pango_layout is not const; the layout is only measured.
    const_cast<Switch*>(this)->create_pango_layout(caption_)->get_pixel_size(w, h);
    return h + 2;
}

Gdk::Rectangle Switch::GrooveArea() const {
    const int w = get_allocation().get_width(), h = get_allocation().get_height();
    const int top = CaptionHeight();
    // A groove twice as wide as it is high, centred in the space left below the caption.
    const int grooveH = std::max(1, std::min(h - top - 2, (w - 2) / 2));
    // At 60x40 without a caption the height is min(38, 29) = 29 and the width 58, placed at (1,
    // 5). The lower limit of 1 keeps both sizes positive in a tiny widget.
    const int grooveW = std::max(1, std::min(w - 2, 2 * grooveH));
    return Gdk::Rectangle((w - grooveW) / 2, top + (h - top - grooveH) / 2, grooveW, grooveH);
}

bool Switch::on_expose_event(GdkEventExpose*) {
    if (!get_window()) return true;
    auto cr = get_window()->create_cairo_context();
    const int w = get_allocation().get_width();
    // A switch that cannot act now is drawn grey, as an insensitive button is.
    const bool live = is_sensitive();
    if (!caption_.empty()) {
        auto layout = create_pango_layout(caption_);
        int tw = 0, th = 0;
        layout->get_pixel_size(tw, th);
        const double ink = live ? 0 : 0.55;
        cr->set_source_rgb(ink, ink, ink);
        cr->move_to((w - tw) / 2.0, 0);
        layout->show_in_cairo_context(cr);
    }

    const Gdk::Rectangle g = GrooveArea();
    const double* groove = checked_ ? on_ : off_;
    const double grey[3] = {0.7, 0.7, 0.7};
    if (!live) groove = grey;
    // The half-pixel offset centres the 1-pixel outline on whole pixels, which keeps it sharp.
    RoundedRectangle(cr, g.get_x() + 0.5, g.get_y() + 0.5, g.get_width() - 1, g.get_height() - 1, 4);
    cr->set_source_rgb(groove[0], groove[1], groove[2]);
    cr->fill_preserve();
    cr->set_source_rgb(0.25, 0.25, 0.25);
    cr->set_line_width(1);
    cr->stroke();

    // The knob covers the half of the groove the switch points to.
    const double knobW = g.get_width() / 2.0 - 2;
    // For a groove at x = 1 that is 58 wide, the knob width is 27 and it starts at 30 when on and
    // at 3 when off.
    const double knobX = checked_ ? g.get_x() + g.get_width() / 2.0 : g.get_x() + 2;
    RoundedRectangle(cr, knobX + 0.5, g.get_y() + 2.5, knobW - 1, g.get_height() - 5, 3);
    cr->set_source_rgb(0.85, 0.85, 0.85);
    cr->fill_preserve();
    cr->set_source_rgb(0.4, 0.4, 0.4);
    cr->stroke();

    if (has_focus()) {
        cr->set_source_rgba(0, 0, 0, 0.5);
        cr->set_dash(std::vector<double>{1, 1}, 0);
        cr->rectangle(g.get_x() - 0.5, g.get_y() - 0.5, g.get_width() + 1, g.get_height() + 1);
        cr->stroke();
    }
    return true;
}

bool Switch::on_button_press_event(GdkEventButton* event) {
    // A double click also brings a GDK_2BUTTON_PRESS event, which is passed over because its two
    // ordinary presses already count.
    if (event->button != 1 || event->type != GDK_BUTTON_PRESS) return false;
    pressed_ = true;
    grab_focus();
    return true;
}

// A click completes when the button comes up over the switch.
bool Switch::on_button_release_event(GdkEventButton* event) {
    if (event->button != 1 || !pressed_) return false;
    // Cleared before the position is tested, so a release outside cancels the click.
    pressed_ = false;
    const Gtk::Allocation a = get_allocation();
    if (event->x >= 0 && event->y >= 0 && event->x < a.get_width() && event->y < a.get_height()) Click();
    return true;
}

bool Switch::on_key_press_event(GdkEventKey* event) {
    if (event->keyval == GDK_space || event->keyval == GDK_Return || event->keyval == GDK_KP_Enter) {
        Click();
        return true;
    }
    return Gtk::DrawingArea::on_key_press_event(event);
}

}  // namespace platform
