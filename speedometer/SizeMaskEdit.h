#pragma once
#include <gtkmm.h>

#include <functional>
#include <string>
#include <string_view>

#include "speedometer/SizeMask.h"

namespace speedometer {

// A tyre size entry: three digit places and nothing else. While the user edits, blank places show as "_";
// otherwise as blanks. Keys, pastes, cuts and drops all end up as three places (see SizeMask).
class SizeMaskEdit : public Gtk::Entry {
public:
    SizeMaskEdit();
    // Digits and blanks with the trailing blanks dropped; "" when nothing is typed.
    std::string Text() const { return mask_.Text(); }
    // Sets the places from `text`; reports a change each time, as an assignment of the text does.
    void SetText(std::string_view text);
    // After every change of the places.
    std::function<void()> OnChange;

private:
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_focus_in_event(GdkEventFocus* event) override;
    bool on_focus_out_event(GdkEventFocus* event) override;
    void Changed();
    void Apply(const SizeMask& next, int cursor);
    void Show(int cursor);
    void Redisplay();
    SizeMask mask_;
    bool editing_ = false;
    bool showing_ = false;
};

}  // namespace speedometer
