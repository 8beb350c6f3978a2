#pragma once
#include <gtkmm.h>

#include <functional>
#include <string>

namespace platform {

// A fixed-size window whose controls sit at pixel positions, the base of every
// window of the program. Handlers FormShow and FormClose are the hooks a window
// overrides; a modal window hands its result back in Tag.
class TForm : public Gtk::Window {
public:
    TForm(const std::string& caption, int clientWidth, int clientHeight);
    ~TForm() override;

    // Places `widget` at (left, top) with the given size.
    void Place(Gtk::Widget& widget, int left, int top, int width, int height);
    Gtk::Fixed& Client() { return client_; }

    // The flat "Close" button with its icon that every window has; it closes
    // the window. Its caption is the one SetCloseCaption gives, taken anew
    // each time the window is shown.
    void PlaceCloseButton(Gtk::Button& button, int left, int top, int width, int height);
    // Where the close buttons' caption comes from (the program's language); "Close" without one.
    static void SetCloseCaption(std::function<std::string()> caption);
    // The "Help" button with its icon; a click calls `open`. The language
    // change sets its caption.
    void PlaceHelpButton(Gtk::Button& button, int left, int top, int width, int height, std::function<void()> open);

    // Shows the window and runs a nested loop until it is closed; returns Tag.
    int ShowModal();
    // Runs FormClose, then hides the window (windows live as long as the program).
    void Close();
    void SetClientSize(int width, int height);
    int ClientWidth() const { return width_; }
    int ClientHeight() const { return height_; }

    int Tag = 0;

    // A language was applied: the window writes its captions again.
    virtual void LanguageApplied() {}
    // The program ends: windows this one opened close first.
    virtual void CloseOwned() {}

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}

private:
    void on_show() override;
    bool on_delete_event(GdkEventAny* event) override;
    Gtk::Fixed client_;
    Gtk::Button* closeButton_ = nullptr;
    int width_;
    int height_;
    bool modal_ = false;
};

// Colours named the way the window designs name them.
Gdk::Color RgbColor(int r, int g, int b);

}  // namespace platform
