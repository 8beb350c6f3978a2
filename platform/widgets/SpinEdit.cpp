/*
 * Keeps a number and its text field in step. The buttons, Enter and loss of focus all end in
 * SetValue, which limits the value, rewrites the text and calls OnChange if the number differs.
 * Single steps are held to the button range before that.
 */
#include "platform/widgets/SpinEdit.h"

#include <algorithm>
#include <cmath>

#include "platform/util/Numbers.h"

namespace platform {

SpinEdit::SpinEdit(double buttonMin, double buttonMax, double editMin, double editMax)
    : Gtk::HBox(false, 1), buttonMin_(buttonMin), buttonMax_(buttonMax), editMin_(editMin), editMax_(editMax) {
    ToMin.set_label("|<");
    Down.set_label("<");
    Up.set_label(">");
    ToMax.set_label(">|");
    pack_start(Edit, true, true);
    for (Gtk::Button* b : {&ToMin, &Down, &Up, &ToMax}) {
        b->set_size_request(19, -1);
        b->set_focus_on_click(false);
        pack_start(*b, false, false);
    }
    Edit.set_width_chars(6);
    ToMin.signal_clicked().connect([this] { SetValue(buttonMin_); });
    ToMax.signal_clicked().connect([this] { SetValue(buttonMax_); });
    Down.signal_clicked().connect([this] { Step(-1); });
    Up.signal_clicked().connect([this] { Step(+1); });
    Edit.signal_activate().connect([this] { Commit(); });
    Edit.signal_focus_out_event().connect([this](GdkEventFocus*) {
        Commit();
        // Returning false lets the entry's own focus-out handling run.
        return false;
    });
    // Writes the first text: 0, or the edit limit nearest to it. OnChange is still empty at this
    // point.
    SetValue(std::clamp(0.0, editMin_, editMax_));
    show_all_children();
}

void SpinEdit::Step(double delta) {
    // The buttons stay inside their own range, starting from wherever the value is.
    SetValue(std::clamp(value_ + delta, buttonMin_, buttonMax_));
}

void SpinEdit::SetValue(double value) {
    const double v = std::clamp(value, editMin_, editMax_);
    const bool changed = v != value_;
    value_ = v;
    // Written even when the value stays the same: at a limit of 100 with the value already 100, a
    // typed 500 must turn back into 100.
    Edit.set_text(std::to_string(static_cast<long long>(std::trunc(v))));
    if (changed && OnChange) OnChange();
}

void SpinEdit::Commit() {
    // A typed text that is not a number puts the current value back.
    const auto typed = ParseInt(Edit.get_text().raw());
    SetValue(typed ? *typed : value_);
}

}  // namespace platform
