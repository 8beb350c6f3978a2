#pragma once
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ItemRect {
    int left, top, width, height;
    // The open list's current row (under the mouse or moved to with the
    // arrow keys): the list has painted its highlight there, and the owner
    // draws over it without hiding it.
    bool selected = false;
};

// A drop-down list whose entries are drawn by the owner: the closed box and
// every line of the open list call OnDrawItem with the entry's index and
// rectangle. Not editable; the list shows `DropDownCount` entries of
// `ItemHeight` pixels and scrolls for more.
class DrawnComboBox : public Gtk::DrawingArea {
public:
    DrawnComboBox();
    ~DrawnComboBox() override;

    void SetItems(std::vector<std::string> items);
    const std::vector<std::string>& Items() const { return items_; }
    int ItemIndex() const { return index_; }
    // Selects without raising OnChange, as setting the index from code does.
    void SetItemIndex(int index);
    // Selects as the user would: OnChange follows when the index changed.
    void SelectByUser(int index);

    int DropDownCount = 9;
    int ItemHeight = 18;
    std::function<void(const Cairo::RefPtr<Cairo::Context>&, int index, const ItemRect& rect)> OnDrawItem;
    std::function<void()> OnChange;

    // How many rows the open list shows at once.
    int VisibleRows() const;
    // The rectangle of the selected entry inside the closed box.
    ItemRect ClosedItemRect() const;
    void DropDown();
    void CloseUp();

private:
    bool on_expose_event(GdkEventExpose* event) override;
    bool on_button_press_event(GdkEventButton* event) override;
    bool on_key_press_event(GdkEventKey* event) override;
    bool on_scroll_event(GdkEventScroll* event) override;

    class ListPopup;
    std::vector<std::string> items_;
    int index_ = -1;
    ListPopup* popup_ = nullptr;
};

// Draws `text` with the widget's font at (x, y) as the top-left of the text.
// The colour the open list marks its current row with.
inline constexpr double kListHighlight[3] = {0.75, 0.85, 1.0};

void DrawText(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget, const std::string& text, double x,
              double y);

}  // namespace platform
