#pragma once
#include <gtkmm.h>

#include <string>
#include <vector>

namespace platform {

// A list of equally sized pictures addressed by index, loaded from PNG files
// when first used (start-up then reads only the pictures it shows). A file
// that is missing or unreadable becomes an empty picture of the list's size,
// so an index inside the list always has something to draw.
class ImageList {
public:
    ImageList(int width, int height) : width_(width), height_(height) {}
    void Add(const std::string& pngPath);
    std::size_t Count() const { return paths_.size(); }
    Cairo::RefPtr<Cairo::ImageSurface> Get(std::size_t index) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_;
    std::vector<std::string> paths_;
    mutable std::vector<Cairo::RefPtr<Cairo::ImageSurface>> images_;
};

// Loads a PNG; nullptr-free: a blank surface of the given size when it cannot be read.
Cairo::RefPtr<Cairo::ImageSurface> LoadPng(const std::string& path, int width, int height);

// A picture control. Plain pictures are drawn at the top left at their size;
// `Proportional` scales to fit the control keeping the picture's proportions.
class Picture : public Gtk::DrawingArea {
public:
    Picture();
    void SetPicture(Cairo::RefPtr<Cairo::ImageSurface> surface);
    Cairo::RefPtr<Cairo::ImageSurface> Current() const { return surface_; }
    void Clear();
    bool Proportional = false;

private:
    bool on_expose_event(GdkEventExpose* event) override;
    Cairo::RefPtr<Cairo::ImageSurface> surface_;
};

}  // namespace platform
