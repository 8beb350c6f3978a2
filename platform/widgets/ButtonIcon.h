#pragma once
#include <gtkmm.h>

#include <string>

namespace platform {

// The small pictures beside button captions.
enum class Glyph { About, Setup, Mail, Close, Help, Ok, Cancel, History };

// A 16 x 16 button picture drawn with Cairo. The toolkit's stock icons would
// have the icon theme searched and loaded at start, which costs the program
// more than anything else on its way to its first window.
class GlyphIcon : public Gtk::DrawingArea {
public:
    explicit GlyphIcon(Glyph glyph);
    Glyph Kind() const { return glyph_; }

private:
    bool on_expose_event(GdkEventExpose* event) override;
    Glyph glyph_;
};

// Puts `glyph` beside the button's caption.
void SetButtonIcon(Gtk::Button& button, Glyph glyph);

}  // namespace platform

namespace platform {

// Sets the caption of a button with a picture, fitted to the width the button
// was placed with: smaller type first, then cut with "…" and the whole
// caption as the button's tooltip.
void SetIconButtonCaption(Gtk::Button& button, const std::string& caption);

}  // namespace platform
