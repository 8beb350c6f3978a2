/*
 * Helpers that set the fonts, colours and captions of GTK widgets. The two caption fitters measure
 * text with a Pango layout made from the label itself: SetFittedText shrinks and then cuts,
 * working from a design font stored on the label, while SetCentredCaption keeps the font and
 * breaks the text into two lines.
 */
#include "platform/widgets/Controls.h"

#include <algorithm>

#include "platform/widgets/TForm.h"

namespace platform {

void SetFont(Gtk::Widget& widget, const std::string& pangoDescription) {
    widget.modify_font(Pango::FontDescription(pangoDescription));
}

// GTK widgets draw with either the foreground or the text colour, so both are set. Only the normal
// state changes; other states keep their theme colours.
void SetTextColor(Gtk::Widget& widget, int r, int g, int b) {
    widget.modify_fg(Gtk::STATE_NORMAL, RgbColor(r, g, b));
    widget.modify_text(Gtk::STATE_NORMAL, RgbColor(r, g, b));
}

void InitLabel(Gtk::Label& label, const std::string& text) {
    label.set_text(text);
    label.set_alignment(0.0, 0.0);
}

// The limit is the label's requested width, so that must be set before the call; 0 or less means
// no limit. Repeated calls start from the design font again, so a short caption after a long one
// regains its full size.
void SetFittedText(Gtk::Label& label, const std::string& text) {
    label.set_text(text);
    // The font the label has by design: its own (bold, a size) or the one the
    // style files give it, taken once, before any fitting changed it.
    struct Design {
        Pango::FontDescription font;
        bool own;
    };
    static const Glib::Quark designKey("torvan-design-font");
    auto* design = static_cast<Design*>(label.get_data(designKey));
    if (!design) {
        label.ensure_style();
        // A font in the modifier style was set on this label explicitly; otherwise it comes from
        // the theme.
        const bool own = label.get_modifier_style()->gobj()->font_desc != nullptr;
        design = new Design{label.get_style()->get_font(), own};
        // The label owns the record, and the callback frees it when the label goes.
        label.set_data(designKey, design, [](void* p) { delete static_cast<Design*>(p); });
    }
    int width = 0, height = 0;
    label.get_size_request(width, height);
    Pango::FontDescription font = design->font;
    const auto layout = label.create_pango_layout(text);
    auto widthAt = [&](int size) {
        font.set_size(size);
        layout->set_font_description(font);
        int w = 0, h = 0;
        layout->get_pixel_size(w, h);
        return w;
    };
    const int designSize = design->font.get_size();
    // Pango sizes are in units of 1/SCALE point, and each step takes off half a point. A 10 point
    // caption that never fits is measured at 10, 9.5 and so on to 7.5, then left at 7. A design
    // size of 7 or less is not shrunk.
    int size = designSize;
    constexpr int kSmallest = 7 * Pango::SCALE;  // below this a caption is no longer readable
    while (width > 0 && size > kSmallest && widthAt(size) > width) size -= Pango::SCALE / 2;
    if (size != designSize) {
        font.set_size(size);
        label.modify_font(font);
    } else if (design->own) {
        label.modify_font(design->font);
    } else {
        // Removing the override lets the label follow the style files again.
        label.unset_font();
    }
    // Still too long at the smallest readable size: cut with "..." and show
    // the whole text as the label's tooltip.
    const bool fits = width <= 0 || widthAt(size) <= width;
    label.set_ellipsize(fits ? Pango::ELLIPSIZE_NONE : Pango::ELLIPSIZE_END);
    if (fits)
        label.set_has_tooltip(false);
    else
        label.set_tooltip_text(text);
}

// Breaks at most once, at the space that makes the wider of the two lines narrowest. Text without
// a space stays on one line, even when wider than `width`.
void SetCentredCaption(Gtk::Label& label, const std::string& text, int width) {
    const auto layout = label.create_pango_layout("");
    const auto widthOf = [&layout](const std::string& t) {
        layout->set_text(t);
        int w = 0, h = 0;
        layout->get_pixel_size(w, h);
        return w;
    };
    std::string shown = text;
    if (widthOf(text) > width) {
        int best = -1;
        for (std::size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', space + 1)) {
            const int wider = std::max(widthOf(text.substr(0, space)), widthOf(text.substr(space + 1)));
            // If all letters were equally wide, "Read fault codes" would give 11 for the first
            // space and 10 for the second, so the second wins. On a tie the earlier space stays.
            if (best < 0 || wider < best) {
                best = wider;
                shown = text.substr(0, space) + "\n" + text.substr(space + 1);
            }
        }
    }
    label.set_line_wrap(false);
    label.set_size_request(-1, -1);  // measured afresh by the caller's layout
    label.set_justify(Gtk::JUSTIFY_CENTER);
    label.set_text(shown);
}

void SetButtonFont(Gtk::Button& button, const std::string& pangoDescription) {
    // The font goes to the child because the button's own font setting does not reach the label
    // inside; a button without a child is left alone.
    if (auto* child = button.get_child()) SetFont(*child, pangoDescription);
}


}  // namespace platform
