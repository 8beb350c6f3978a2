#pragma once
#include <gtkmm.h>

#include <string>

namespace platform {

// Small helpers for the look of standard controls.
void SetFont(Gtk::Widget& widget, const std::string& pangoDescription);
void SetTextColor(Gtk::Widget& widget, int r, int g, int b);
// A left-aligned label that starts at the top-left of its box.
void InitLabel(Gtk::Label& label, const std::string& text);
// A button whose label font is `pangoDescription`.
void SetButtonFont(Gtk::Button& button, const std::string& pangoDescription);
// Sets `text` on a label of fixed width (its size request) in its design
// font, then makes the font smaller, down to 6 points, until the text fits:
// a longer translation stays whole instead of being cut off.
void SetFittedText(Gtk::Label& label, const std::string& text);
// Sets `text` as one centred line when it is at most `width` pixels wide in
// the label's font, else as two centred lines broken at the space that keeps
// the wider line narrowest (the toolkit's own wrapping would leave the lines
// at the left of a fixed-width label).
void SetCentredCaption(Gtk::Label& label, const std::string& text, int width);

}  // namespace platform
