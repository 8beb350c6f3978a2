#pragma once
#include <gtkmm.h>

#include <cstdint>
#include <string>

namespace platform {

// A segment display of a number of character cells, drawn with Cairo on a black ground. Digits and the
// signs '-', '.', ',' and '/' look as on a seven-segment display; the letters of the unit texts ("km/h",
// "mph", "UPM", "rpm", "tr/min", "giri/min", "obr/min", "o/min", ...) use a centre stroke and diagonals as
// well so that they read. Unlit segments of the seven are drawn dimmed; unknown characters show blank.
class LedNumber : public Gtk::DrawingArea {
public:
    // `columns` cells, each `cellHeight` pixels high and 0.6 of that wide.
    explicit LedNumber(int columns = 3, int cellHeight = 30);

    const std::string& Caption() const { return caption_; }
    // One character per cell from the left; a caption longer than the cells narrows them so that it shows
    // whole.
    void SetCaption(const std::string& text);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    void SetCellHeight(int pixels);
    // The colour of the lit segments (0..1 each).
    void SetColour(double r, double g, double b);
    // A unit caption rather than a number field: only the caption's own
    // cells are drawn, each 0.6 of the height wide, from the left; a blank
    // in it stays dark.
    void SetCaptionOnly(bool on);
    double ColourR() const { return lit_[0]; }
    double ColourG() const { return lit_[1]; }
    double ColourB() const { return lit_[2]; }

    // Draws the display over width × height of `cr`; the widget draws itself with it, tests draw off screen.
    void Paint(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height) const;

    // The segments a character lights, one bit per segment (see LedNumber.cpp); 0 for a blank.
    static std::uint32_t Segments(char c);

private:
    bool on_expose_event(GdkEventExpose* event) override;
    void Resize();
    std::string caption_;
    bool captionOnly_ = false;
    int columns_;
    int cellHeight_;
    double lit_[3] = {0, 1, 0};
};

}  // namespace platform
