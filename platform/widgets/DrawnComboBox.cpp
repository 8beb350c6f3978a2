/*
 * Draws a drop-down list and its pop-up window and runs them from mouse, wheel and keys, leaving
 * the look of an entry to OnDrawItem. DropDown creates a ListPopup, which takes the pointer and
 * keyboard; CloseUp releases them and has the pop-up deleted from an idle handler. popup_ is
 * non-null just while the list is open. The pop-up reads the entries from its box and hands its
 * keys back to it, so one key handler serves both states. A choice by the user ends in
 * SelectByUser, which raises OnChange only when index_ really changed.
 */
#include "platform/widgets/DrawnComboBox.h"

#include <algorithm>

namespace platform {

namespace {
// Pixels kept for the arrow at the right; the entry's rectangle and the focus frame both stop
// short of them.
constexpr int kArrowWidth = 20;
}

// The layout takes its font from the widget, while the colour is whatever source `cr` has at the
// moment.
void DrawText(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget, const std::string& text, double x,
              double y) {
    auto layout = widget.create_pango_layout(text);
    cr->move_to(x, y);
    layout->show_in_cairo_context(cr);
}

// The open list: a pop-up window below the box, one line per entry.
class DrawnComboBox::ListPopup : public Gtk::Window {
public:
    explicit ListPopup(DrawnComboBox& owner) : Gtk::Window(Gtk::WINDOW_POPUP), owner_(owner) {
        const int visible = owner.VisibleRows();
        // As wide as the closed box, plus one pixel of frame above and below the rows: 9 rows of
        // 18 pixels give 164.
        area_.set_size_request(owner.get_allocation().get_width(), visible * owner.ItemHeight + 2);
        area_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::POINTER_MOTION_MASK | Gdk::SCROLL_MASK);
        area_.signal_expose_event().connect(sigc::mem_fun(*this, &ListPopup::Expose));
        area_.signal_button_press_event().connect(sigc::mem_fun(*this, &ListPopup::Press));
        area_.signal_motion_notify_event().connect(sigc::mem_fun(*this, &ListPopup::Motion));
        area_.signal_scroll_event().connect(sigc::mem_fun(*this, &ListPopup::Scroll));
        add(area_);
        hot_ = std::max(0, owner.index_);
        // Puts the hot row last in view where there is enough above it: hot 12 of 20 entries with
        // 9 visible gives 4, so 4 to 12 show; hot 3 gives -5, clamped to 0.
        first_ = std::clamp(hot_ - visible + 1, 0, std::max(0, static_cast<int>(owner.items_.size()) - visible));
        visible_ = visible;
    }

    void Popup() {
        int ox = 0, oy = 0;
        owner_.get_window()->get_origin(ox, oy);
        const Gtk::Allocation a = owner_.get_allocation();
        // A widget without a window of its own draws in its parent's, so the origin found above is
        // the parent's and the offset inside it must be added.
        if (!owner_.get_has_window()) {
            ox += a.get_x();
            oy += a.get_y();
        }
        move(ox, oy + a.get_height());
        // Shown before the grabs, because a grab fails on a window that is not viewable.
        show_all();
        get_window()->pointer_grab(true, Gdk::BUTTON_PRESS_MASK | Gdk::POINTER_MOTION_MASK, GDK_CURRENT_TIME);
        get_window()->keyboard_grab(true, GDK_CURRENT_TIME);
        // The grabs above act on the display; this one makes GTK keep the application's own events
        // from widgets outside the pop-up.
        add_modal_grab();
    }

    // Gives back the three grabs Popup took; otherwise input would stay bound to a list that is no
    // longer on screen.
    void Release() {
        remove_modal_grab();
        Gdk::Display::get_default()->pointer_ungrab(GDK_CURRENT_TIME);
        Gdk::Display::get_default()->keyboard_ungrab(GDK_CURRENT_TIME);
        hide();
    }

    // Stops at both ends without wrapping, and scrolls by the least that keeps the hot row in
    // view: with first_ 4 and 9 rows, going from 12 to 13 makes first_ 5.
    void MoveHot(int delta) {
        const int n = static_cast<int>(owner_.items_.size());
        if (n == 0) return;
        hot_ = std::clamp(hot_ + delta, 0, n - 1);
        if (hot_ < first_) first_ = hot_;
        if (hot_ >= first_ + visible_) first_ = hot_ - visible_ + 1;
        area_.queue_draw();
    }
    int Hot() const { return hot_; }

private:
    bool Expose(GdkEventExpose*) {
        auto cr = area_.get_window()->create_cairo_context();
        const int w = area_.get_allocation().get_width();
        const int h = area_.get_allocation().get_height();
        cr->set_source_rgb(1, 1, 1);
        cr->paint();
        for (int row = 0; row < visible_; ++row) {
            const int i = first_ + row;
            if (i >= static_cast<int>(owner_.items_.size())) break;
            const ItemRect r{1, 1 + row * owner_.ItemHeight, w - 2, owner_.ItemHeight, i == hot_};
            // Clip and saved state keep the owner's drawing inside its row and its colours out of
            // the next one.
            cr->save();
            cr->rectangle(r.left, r.top, r.width, r.height);
            cr->clip();
            if (i == hot_) {
                cr->set_source_rgb(kListHighlight[0], kListHighlight[1], kListHighlight[2]);
                cr->paint();
            }
            cr->set_source_rgb(0, 0, 0);
            if (owner_.OnDrawItem) owner_.OnDrawItem(cr, i, r);
            cr->restore();
        }
        // Drawn last, over the rows; the half-pixel offset makes the line cover whole pixels.
        cr->set_source_rgb(0.4, 0.4, 0.4);
        cr->set_line_width(1);
        cr->rectangle(0.5, 0.5, w - 1, h - 1);
        cr->stroke();
        return true;
    }
    // Reverses the row layout of Expose: with first_ 4 and rows of 18 pixels, y = 40 gives 4 + 39
    // / 18 = 6. The result is not bounded, so callers check it.
    int RowAt(double y) const { return first_ + static_cast<int>((y - 1) / owner_.ItemHeight); }
    bool Press(GdkEventButton* e) {
        const Gtk::Allocation a = area_.get_allocation();
        const bool inside = e->x >= 0 && e->y >= 0 && e->x < a.get_width() && e->y < a.get_height();
        const int row = RowAt(e->y);
        if (inside && row >= 0 && row < static_cast<int>(owner_.items_.size())) {
            // Closed first, so that OnChange runs with the grabs released and popup_ already null.
            owner_.CloseUp();
            owner_.SelectByUser(row);
        } else {
            owner_.CloseUp();
        }
        return true;
    }
    bool Motion(GdkEventMotion* e) {
        const int row = RowAt(e->y);
        if (row >= first_ && row < first_ + visible_ && row < static_cast<int>(owner_.items_.size()) && row != hot_) {
            hot_ = row;
            area_.queue_draw();
        }
        return true;
    }
    bool Scroll(GdkEventScroll* e) {
        const int n = static_cast<int>(owner_.items_.size());
        // Moves the view but not hot_, so the hot row can leave the view until MoveHot brings it
        // back.
        first_ = std::clamp(first_ + (e->direction == GDK_SCROLL_UP ? -1 : 1), 0, std::max(0, n - visible_));
        area_.queue_draw();
        return true;
    }
    bool on_key_press_event(GdkEventKey* e) override { return owner_.on_key_press_event(e); }

    DrawnComboBox& owner_;
    Gtk::DrawingArea area_;
    // An index into the entries, not a row on screen; first_ is the entry in the top row.
    int hot_ = 0;
    int first_ = 0;
    int visible_ = 1;
};

DrawnComboBox::DrawnComboBox() {
    set_can_focus(true);
    add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK | Gdk::SCROLL_MASK);
}

DrawnComboBox::~DrawnComboBox() { delete popup_; }

int DrawnComboBox::VisibleRows() const {
    return std::max(1, std::min<int>(DropDownCount, static_cast<int>(items_.size())));
}

// The list is closed first because its row count and hot row were worked out from the old entries.
// The selection is lost without an OnChange.
void DrawnComboBox::SetItems(std::vector<std::string> items) {
    CloseUp();
    items_ = std::move(items);
    index_ = -1;
    queue_draw();
}

void DrawnComboBox::SetItemIndex(int index) {
    // An index out of range means no selection, stored as -1.
    index_ = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
    queue_draw();
}

void DrawnComboBox::SelectByUser(int index) {
    const int before = index_;
    SetItemIndex(index);
    // Compared after SetItemIndex has checked the index, so picking the current entry again stays
    // silent.
    if (index_ != before && OnChange) OnChange();
}

ItemRect DrawnComboBox::ClosedItemRect() const {
    const Gtk::Allocation a = get_allocation();
    // A box 120 pixels wide leaves 98 for the entry, from 2 up to the arrow at 100.
    return {2, 0, std::max(0, a.get_width() - kArrowWidth - 2), a.get_height()};
}

void DrawnComboBox::DropDown() {
    // The box must be realized, since Popup takes its position from the box's window.
    if (popup_ || items_.empty() || !get_realized()) return;
    popup_ = new ListPopup(*this);
    popup_->Popup();
}

void DrawnComboBox::CloseUp() {
    if (!popup_) return;
    popup_->Release();
    // Deleted later: this may run inside one of the pop-up's own handlers.
    ListPopup* done = popup_;
    // Cleared at once, so that DropDown can open a new list before the idle handler runs and the
    // destructor does not delete this one a second time.
    popup_ = nullptr;
    Glib::signal_idle().connect_once([done] { delete done; });
}

bool DrawnComboBox::on_expose_event(GdkEventExpose*) {
    auto win = get_window();
    if (!win) return true;
    auto cr = win->create_cairo_context();
    const Gtk::Allocation a = get_allocation();
    const double w = a.get_width(), h = a.get_height();
    // Box with a sunken frame and the drop-down arrow on the right.
    cr->set_source_rgb(1, 1, 1);
    cr->paint();
    const ItemRect r = ClosedItemRect();
    // `selected` stays false in this rectangle, so the owner can tell the closed box from the
    // list's current row.
    if (index_ >= 0 && OnDrawItem) {
        cr->save();
        cr->rectangle(r.left, r.top, r.width, r.height);
        cr->clip();
        cr->set_source_rgb(0, 0, 0);
        OnDrawItem(cr, index_, r);
        cr->restore();
    }
    cr->set_source_rgb(0.93, 0.93, 0.93);
    cr->rectangle(w - kArrowWidth, 1, kArrowWidth - 1, h - 2);
    cr->fill();
    cr->set_source_rgb(0.2, 0.2, 0.2);
    const double cx = w - kArrowWidth / 2.0, cy = h / 2.0;
    cr->move_to(cx - 4, cy - 2);
    cr->line_to(cx + 4, cy - 2);
    cr->line_to(cx, cy + 3);
    cr->close_path();
    cr->fill();
    cr->set_source_rgb(0.5, 0.5, 0.5);
    cr->set_line_width(1);
    cr->rectangle(0.5, 0.5, w - 1, h - 1);
    cr->stroke();
    if (has_focus()) {
        cr->set_source_rgb(0.3, 0.5, 0.9);
        cr->rectangle(1.5, 1.5, w - kArrowWidth - 3, h - 3);
        cr->stroke();
    }
    return true;
}

bool DrawnComboBox::on_button_press_event(GdkEventButton* e) {
    grab_focus();
    if (e->button == 1) {
        if (popup_)
            CloseUp();
        else
            DropDown();
    }
    return true;
}

// With the list open the arrows move only the hot row, and index_ waits for Return or Space; with
// it closed they change the selection at once.
bool DrawnComboBox::on_key_press_event(GdkEventKey* e) {
    const int n = static_cast<int>(items_.size());
    switch (e->keyval) {
        // With nothing selected (-1), Up and Down both lead to entry 0: max(0, -2) and min(n - 1,
        // 0).
        case GDK_KEY_Up:
            if (popup_)
                popup_->MoveHot(-1);
            else if (n)
                SelectByUser(std::max(0, index_ - 1));
            return true;
        case GDK_KEY_Down:
            if (popup_)
                popup_->MoveHot(1);
            else if (n)
                SelectByUser(std::min(n - 1, index_ + 1));
            return true;
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_space:
            if (popup_) {
                // Read before CloseUp, which sets popup_ to null.
                const int hot = popup_->Hot();
                CloseUp();
                SelectByUser(hot);
            } else {
                DropDown();
            }
            return true;
        case GDK_KEY_Escape:
            if (popup_) {
                CloseUp();
                return true;
            }
            // Left unhandled on a closed box, so that the enclosing window can still act on
            // Escape.
            return false;
        default: return Gtk::DrawingArea::on_key_press_event(e);
    }
}

bool DrawnComboBox::on_scroll_event(GdkEventScroll* e) {
    const int n = static_cast<int>(items_.size());
    // An open list keeps the wheel from changing the selection beneath it.
    if (!n || popup_) return true;
    SelectByUser(std::clamp(index_ + (e->direction == GDK_SCROLL_UP ? -1 : 1), 0, n - 1));
    return true;
}

}  // namespace platform
