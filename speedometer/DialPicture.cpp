#include "speedometer/DialPicture.h"

#include "speedometer/Needle.h"

namespace speedometer {
namespace {

// Text with its top left corner at (x, y), white on a solid black box.
void TextOut(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, const std::string& text) {
    Cairo::TextExtents ink;
    Cairo::FontExtents font;
    cr->get_text_extents(text, ink);
    cr->get_font_extents(font);
    cr->set_source_rgb(0, 0, 0);
    cr->rectangle(x, y, ink.x_advance, font.ascent + font.descent);
    cr->fill();
    cr->set_source_rgb(1, 1, 1);
    cr->move_to(x, y + font.ascent);
    cr->show_text(text);
}

}  // namespace

Cairo::RefPtr<Cairo::ImageSurface> DrawDial(const Cairo::RefPtr<Cairo::ImageSurface>& face,
                                            const std::string& speedUnit, const std::string& distanceUnit,
                                            int angleDegrees) {
    const int width = face ? face->get_width() : 250, height = face ? face->get_height() : 250;
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
    auto cr = Cairo::Context::create(surface);
    cr->set_source_rgb(0, 0, 0);
    cr->paint();
    if (face) {
        cr->set_source(face, 0, 0);
        cr->paint();
    }

    // Font size 10 (points), that is 13 pixels.
    cr->select_font_face("Sans", Cairo::FONT_SLANT_NORMAL, Cairo::FONT_WEIGHT_NORMAL);
    cr->set_font_size(13);
    TextOut(cr, 108, 61, " " + speedUnit + " ");
    TextOut(cr, 108, 138, distanceUnit);

    cr->set_source_rgb(1, 0, 0);
    cr->set_line_width(2);
    // The text leaves the current point where it ends: the hub starts a path
    // of its own, or a line would join the two.
    cr->begin_new_path();
    cr->arc(125, 125, 10, 0, 2 * 3.14159265358979);
    cr->fill_preserve();
    cr->stroke();
    const PixelPoint end = NeedleEnd(angleDegrees, width, height);
    cr->move_to(width / 2, height / 2);
    cr->line_to(end.x, end.y);
    cr->stroke();
    surface->flush();
    return surface;
}

DialPicture::DialPicture() { set_has_window(false); }

void DialPicture::SetPicture(Cairo::RefPtr<Cairo::ImageSurface> surface) {
    surface_ = std::move(surface);
    queue_draw();
}

bool DialPicture::on_expose_event(GdkEventExpose* event) {
    if (!surface_ || !get_window()) return false;
    auto cr = get_window()->create_cairo_context();
    cr->rectangle(event->area.x, event->area.y, event->area.width, event->area.height);
    cr->clip();
    const Gtk::Allocation a = get_allocation();
    cr->rectangle(a.get_x(), a.get_y(), a.get_width(), a.get_height());
    cr->clip();
    cr->set_source(surface_, a.get_x(), a.get_y());
    cr->paint();
    return false;
}

}  // namespace speedometer
