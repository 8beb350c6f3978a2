/*
 * Lets a toolkit entry show and edit a SizeMask. The mask is the truth and the entry's text is a
 * picture of it: keys edit a copy of the mask, Apply stores that copy, redraws and reports a
 * change. Text altered by the toolkit itself comes back through Changed and is turned into places
 * again.
 */
#include "speedometer/SizeMaskEdit.h"

#include <gdk/gdkkeysyms.h>

namespace speedometer {

SizeMaskEdit::SizeMaskEdit() {
    set_width_chars(SizeMask::kPlaces);
    signal_changed().connect(sigc::mem_fun(*this, &SizeMaskEdit::Changed));
    Show(0);
}

void SizeMaskEdit::SetText(std::string_view text) {
    mask_ = SizeMask::FromText(text);
    Show(0);
    if (OnChange) OnChange();
}

void SizeMaskEdit::Show(int cursor) {
    // set_text emits the changed signal, so without this flag Changed would call Apply and Show
    // again from within Show.
    showing_ = true;
    set_text(mask_.Display(editing_ ? '_' : ' '));
    set_position(cursor);
    showing_ = false;
}

void SizeMaskEdit::Redisplay() {
    // Only the blanks' look changes: the cursor and the selection stay where they are.
    int start = 0, end = 0;
    const bool selected = get_selection_bounds(start, end);
    const int cursor = get_position();
    Show(cursor);
    if (selected) select_region(start, end);
}

void SizeMaskEdit::Apply(const SizeMask& next, int cursor) {
    // Compared before mask_ is overwritten; a key that leaves the places alike moves the cursor
    // but reports nothing.
    const bool changed = next.places != mask_.places;
    mask_ = next;
    Show(cursor);
    if (changed && OnChange) OnChange();
}

void SizeMaskEdit::Changed() {
    // The toolkit changed the text by a way of its own: make places of whatever it holds now.
    if (showing_) return;
    Apply(SizeMask::FromText(get_text().raw()), get_position());
}

bool SizeMaskEdit::on_key_press_event(GdkEventKey* event) {
    // Control and Alt combinations go to the toolkit, so its shortcuts keep working.
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) return Gtk::Entry::on_key_press_event(event);
    int start = 0, end = 0;
    if (!get_selection_bounds(start, end)) start = end = get_position();
    SizeMask next = mask_;
    switch (event->keyval) {
        // Apply takes `next` by reference, and the edit finishes before Apply's body starts, so it
        // sees the edited places.
        case GDK_KEY_BackSpace: Apply(next, next.Backspace(get_position(), start, end)); return true;
        case GDK_KEY_Delete:
        case GDK_KEY_KP_Delete: Apply(next, next.Delete(get_position(), start, end)); return true;
        default: break;
    }
    const gunichar c = gdk_keyval_to_unicode(event->keyval);
    if (c >= '0' && c <= '9') {
        Apply(next, next.TypeDigit(static_cast<char>(c), get_position(), start, end));
        return true;
    }
    if (c != 0 && c != '\r' && c != '\n' && c != '\t') return true;  // no other character has a place
    return Gtk::Entry::on_key_press_event(event);
}

bool SizeMaskEdit::on_focus_in_event(GdkEventFocus* event) {
    editing_ = true;
    Redisplay();
    return Gtk::Entry::on_focus_in_event(event);
}

bool SizeMaskEdit::on_focus_out_event(GdkEventFocus* event) {
    editing_ = false;
    Redisplay();
    return Gtk::Entry::on_focus_out_event(event);
}

}  // namespace speedometer
