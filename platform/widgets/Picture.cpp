/*
 * Reads PNG files into Cairo surfaces and paints one of them in a widget. The list fills its slots
 * on demand, so a first lookup may read the disk and later ones share the same surface. The widget
 * holds a reference to what it shows and queues a repaint when that is replaced or cleared.
 */
#include "platform/widgets/Picture.h"

#include <algorithm>

#include "platform/util/AppDir.h"

namespace platform {

Cairo::RefPtr<Cairo::ImageSurface> LoadPng(const std::string& path, int width, int height) {
    if (FileExists(path)) {
        try {
            auto surface = Cairo::ImageSurface::create_from_png(path);
            if (surface && surface->get_width() > 0) return surface;
        } catch (const std::exception&) {
            // an unreadable picture shows as an empty one
        }
    }
    return Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
}

void ImageList::Add(const std::string& pngPath) {
    paths_.push_back(pngPath);
    images_.emplace_back();
}

Cairo::RefPtr<Cairo::ImageSurface> ImageList::Get(std::size_t index) const {
    // at() throws for an index outside the list before paths_ is read; Add grows both vectors
    // together. A blank result is kept as well, so a file that failed is not tried again.
    auto& image = images_.at(index);
    if (!image) image = LoadPng(paths_[index], width_, height_);
    return image;
}

Picture::Picture() { set_has_window(true); }

void Picture::SetPicture(Cairo::RefPtr<Cairo::ImageSurface> surface) {
    surface_ = std::move(surface);
    queue_draw();
}

void Picture::Clear() {
    surface_.clear();
    queue_draw();
}

bool Picture::on_expose_event(GdkEventExpose*) {
    if (!surface_ || !get_window()) return true;
    auto cr = get_window()->create_cairo_context();
    const double w = surface_->get_width(), h = surface_->get_height();
    const Gtk::Allocation a = get_allocation();
    double scale = 1.0, x = 0, y = 0;
    // A 200x100 picture in a 100x100 control gets min(0.5, 1) = 0.5, which leaves y = 25.
    if (Proportional && w > 0 && h > 0) scale = std::min(a.get_width() / w, a.get_height() / h);
    if (Proportional) {
        x = (a.get_width() - w * scale) / 2;
        y = (a.get_height() - h * scale) / 2;
    }
    // Translating before scaling keeps x and y in widget pixels.
    cr->translate(x, y);
    cr->scale(scale, scale);
    cr->set_source(surface_, 0, 0);
    cr->paint();
    return true;
}

}  // namespace platform
