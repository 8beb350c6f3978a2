/*
 * Draws small vector pictures for buttons and fits captions beside them. SetButtonIcon hands the
 * button a GlyphIcon, which calls Draw again at each expose, so no image is stored.
 * SetIconButtonCaption works out the room left beside such a picture and leaves the shrinking or
 * cutting of the text to SetFittedText, whose tooltip on the label tells it which of the two
 * layouts to keep.
 */
#include "platform/widgets/ButtonIcon.h"

#include <algorithm>
#include <cmath>

#include "platform/widgets/Controls.h"

namespace platform {

namespace {

// Coordinates assume a 16 by 16 square with its origin at the top left and y growing downwards;
// the caller moves the origin. Stroke and fill empty the current path, so each shape starts afresh
// without a line joining it to the one before.
void Draw(const Cairo::RefPtr<Cairo::Context>& cr, Glyph glyph) {
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    switch (glyph) {
        case Glyph::About:
        case Glyph::Help: {
            // A blue disc with an "i" or a "?" in white.
            cr->arc(8, 8, 7.5, 0, 2 * M_PI);
            cr->set_source_rgb(0.20, 0.40, 0.75);
            cr->fill();
            cr->set_source_rgb(1, 1, 1);
            cr->set_line_width(2);
            if (glyph == Glyph::About) {
                cr->move_to(8, 7);
                cr->line_to(8, 12);
                cr->stroke();
                // The dot is only added to the path here; the fill shared by both glyphs paints
                // it.
                cr->arc(8, 4.2, 1.2, 0, 2 * M_PI);
            } else {
                // The hook runs clockwise from the left end (5.4, 6) over the top to about (10.1,
                // 7.5); line_to then joins that end to the stem at (8, 9.5).
                cr->arc(8, 6, 2.6, M_PI, 2.2 * M_PI);
                cr->line_to(8, 9.5);
                cr->stroke();
                cr->arc(8, 12.4, 1.1, 0, 2 * M_PI);
            }
            cr->fill();
            break;
        }
        case Glyph::Setup: {
            // A grey cog: eight teeth around a ring.
            cr->set_source_rgb(0.35, 0.38, 0.42);
            // The teeth stand 45 degrees apart, from radius 4.5 to 7: the first goes from (12.5,
            // 8) to (15, 8). All eight are gathered in one path and stroked together.
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                cr->move_to(8 + 4.5 * std::cos(a), 8 + 4.5 * std::sin(a));
                cr->line_to(8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
            }
            cr->set_line_width(2.4);
            cr->stroke();
            // Radius 4.6 covers the inner ends of the teeth at 4.5, so cog and teeth join without
            // a gap.
            cr->arc(8, 8, 4.6, 0, 2 * M_PI);
            cr->fill();
            cr->set_source_rgb(1, 1, 1);
            cr->arc(8, 8, 1.8, 0, 2 * M_PI);
            cr->fill();
            break;
        }
        case Glyph::Mail: {
            // An envelope.
            cr->rectangle(1.5, 3.5, 13, 9);
            cr->set_source_rgb(1, 1, 0.92);
            // The path is kept after filling because the outline is stroked along the same
            // rectangle.
            cr->fill_preserve();
            cr->set_source_rgb(0.35, 0.38, 0.42);
            cr->set_line_width(1);
            cr->stroke();
            cr->move_to(1.5, 3.5);
            cr->line_to(8, 9);
            cr->line_to(14.5, 3.5);
            cr->stroke();
            break;
        }
        case Glyph::History: {
            // A ruled page: the workshop's book.
            cr->rectangle(2.5, 1.5, 11, 13);
            cr->set_source_rgb(1, 1, 0.92);
            cr->fill_preserve();
            cr->set_source_rgb(0.35, 0.38, 0.42);
            cr->set_line_width(1);
            cr->stroke();
            cr->set_source_rgb(0.15, 0.3, 0.6);
            for (double y : {4.5, 7.5, 10.5}) {
                cr->move_to(4.5, y);
                cr->line_to(11.5, y);
            }
            cr->stroke();
            break;
        }
        case Glyph::Close:
        case Glyph::Cancel: {
            // A dark red cross.
            cr->set_source_rgb(0.65, 0.12, 0.10);
            cr->set_line_width(2.6);
            cr->move_to(3.5, 3.5);
            cr->line_to(12.5, 12.5);
            // A second move_to begins a separate bar; a line_to would join the two.
            cr->move_to(12.5, 3.5);
            cr->line_to(3.5, 12.5);
            cr->stroke();
            break;
        }
        case Glyph::Ok: {
            // A green tick.
            cr->set_source_rgb(0.15, 0.55, 0.15);
            cr->set_line_width(2.6);
            cr->move_to(2.5, 8.5);
            cr->line_to(6.5, 12.5);
            cr->line_to(13.5, 3.5);
            cr->stroke();
            break;
        }
    }
}

}  // namespace

GlyphIcon::GlyphIcon(Glyph glyph) : glyph_(glyph) { set_size_request(16, 16); }

bool GlyphIcon::on_expose_event(GdkEventExpose*) {
    if (!get_window()) return true;
    auto cr = get_window()->create_cairo_context();
    const Gtk::Allocation a = get_allocation();
    // Centres the picture in whatever space the layout gave. The division is in whole numbers, so
    // the shift stays on whole pixels: a height of 21 moves it down by 2.
    cr->translate((a.get_width() - 16) / 2, (a.get_height() - 16) / 2);
    // An insensitive picture is drawn into a group first and faded as one. Fading shape by shape
    // would let overlapping parts show through each other.
    if (!is_sensitive()) cr->push_group();
    Draw(cr, glyph_);
    if (!is_sensitive()) {
        cr->pop_group_to_source();
        cr->paint_with_alpha(0.4);
    }
    return true;
}

void SetButtonIcon(Gtk::Button& button, Glyph glyph) {
    // A managed widget belongs to the container that takes it, so nothing here deletes the icon.
    auto* icon = Gtk::manage(new GlyphIcon(glyph));
    button.set_image(*icon);
    icon->show();
}

}  // namespace platform

namespace platform {

namespace {
// Searches depth first and returns the first label, since a button with a picture keeps its label
// nested inside other containers.
Gtk::Label* FindLabel(Gtk::Widget& widget) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return label;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Label* found = FindLabel(*child)) return found;
    return nullptr;
}
}  // namespace

void SetIconButtonCaption(Gtk::Button& button, const std::string& caption) {
    // Set before the label is looked up, because GTK may rebuild the button's content for a new
    // caption and an earlier label pointer would then dangle.
    button.set_label(caption);
    // Clears the tooltip an earlier, longer caption may have left.
    button.set_has_tooltip(false);
    int width = 0, height = 0;
    button.get_size_request(width, height);
    Gtk::Label* label = button.get_child() ? FindLabel(*button.get_child()) : nullptr;
    // Without a requested width there is nothing to fit to, and the caption stays as set.
    if (!label || width <= 0) return;
    // What the button needs besides its caption: the picture (16) and its
    // spacing, and on each side the border, frame, focus line and padding
    // and the inner border of 1, as the toolkit lays a button out.
    int focusLine = 1, focusPadding = 1, imageSpacing = 2;
    button.get_style_property("focus-line-width", focusLine);
    button.get_style_property("focus-padding", focusPadding);
    button.get_style_property("image-spacing", imageSpacing);
    button.ensure_style();
    const int side = static_cast<int>(button.get_border_width()) + button.get_style()->get_xthickness() + focusLine +
                     focusPadding + 1;
    // With no border, a thickness of 2 and the defaults above, side is 2 + 1 + 1 + 1 = 5 and
    // chrome is 16 + 2 + 10 = 28, so a button 100 wide leaves 72 for the caption.
    const int chrome = 16 + imageSpacing + 2 * side;
    // At least 1, because SetFittedText takes a width of 0 or less as no limit.
    label->set_size_request(std::max(1, width - chrome), -1);
    SetFittedText(*label, caption);
    // SetFittedText leaves a tooltip on the label only when it had to cut the text. The label then
    // keeps its fixed width, and the tooltip is repeated for the whole button.
    if (label->get_has_tooltip())
        button.set_tooltip_text(caption);
    else
        label->set_size_request(-1, -1);  // it fits: picture and caption stay side by side
}

}  // namespace platform
