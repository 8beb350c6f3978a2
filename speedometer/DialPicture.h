#pragma once
#include <gtkmm.h>

#include <string>

namespace speedometer {

// The dial as SET_NEEDLE draws it: a copy of the face with the speed unit text, the distance unit text and
// the red needle with its hub at `angleDegrees` (see NeedleAngle). The face is drawn at the top left over
// black; the picture has the face's size.
Cairo::RefPtr<Cairo::ImageSurface> DrawDial(const Cairo::RefPtr<Cairo::ImageSurface>& face,
                                            const std::string& speedUnit, const std::string& distanceUnit,
                                            int angleDegrees);

// A picture drawn straight onto its parent, without a window of its own, so that the counter texts and the
// Set and Reset buttons placed after it show on top of it.
class DialPicture : public Gtk::Widget {
public:
    DialPicture();
    void SetPicture(Cairo::RefPtr<Cairo::ImageSurface> surface);
    Cairo::RefPtr<Cairo::ImageSurface> Current() const { return surface_; }

private:
    bool on_expose_event(GdkEventExpose* event) override;
    Cairo::RefPtr<Cairo::ImageSurface> surface_;
};

}  // namespace speedometer
