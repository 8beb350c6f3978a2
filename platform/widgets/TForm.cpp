/*
 * Builds fixed-size windows around a Gtk::Fixed and runs their show, close and modal cycle.
 * Showing refreshes the close button's caption and then calls FormShow. The close button and the
 * window manager's close request both go through Close, which calls FormClose and hides the
 * window, and that hiding ends the loop in ShowModal.
 */
#include "platform/widgets/TForm.h"

#include "platform/app/Application.h"
#include "platform/widgets/ButtonIcon.h"
#include "platform/widgets/Controls.h"

namespace platform {

Gdk::Color RgbColor(int r, int g, int b) {
    Gdk::Color c;
    // Multiplying by 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 128
    // becomes 32896.
    c.set_rgb(static_cast<gushort>(r * 257), static_cast<gushort>(g * 257), static_cast<gushort>(b * 257));
    return c;
}

namespace {
Gdk::Color FormColour() { return RgbColor(255, 255, 255); }
}  // namespace

TForm::TForm(const std::string& caption, int clientWidth, int clientHeight)
    : width_(clientWidth), height_(clientHeight) {
    set_title(caption);
    set_resizable(false);
    set_deletable(false);
    set_position(Gtk::WIN_POS_CENTER);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    modify_bg(Gtk::STATE_NORMAL, FormColour());
    client_.set_size_request(clientWidth, clientHeight);
    set_default_size(clientWidth, clientHeight);
    add(client_);
    client_.show();
}

TForm::~TForm() = default;

void TForm::SetClientSize(int width, int height) {
    width_ = width;
    height_ = height;
    // A window that is not resizable takes its size from what its contents request, so the request
    // has to change too.
    client_.set_size_request(width, height);
    resize(width, height);
}

void TForm::Place(Gtk::Widget& widget, int left, int top, int width, int height) {
    // Drawn controls (lamps, switches) show the window's colour around what
    // they draw, not the theme's grey.
    if (dynamic_cast<Gtk::DrawingArea*>(&widget)) widget.modify_bg(Gtk::STATE_NORMAL, FormColour());
    client_.put(widget, left, top);
    widget.set_size_request(width, height);
    widget.show();
}

namespace {
std::function<std::string()>& CloseCaption() {
    // Built on first use and shared by all windows, so it can be set before or after they are
    // created.
    static std::function<std::string()> caption;
    return caption;
}
}  // namespace

void TForm::SetCloseCaption(std::function<std::string()> caption) { CloseCaption() = std::move(caption); }

void TForm::PlaceCloseButton(Gtk::Button& button, int left, int top, int width, int height) {
    // Remembered but not owned: on_show uses the button again, so it must still exist whenever the
    // window is shown.
    closeButton_ = &button;
    button.set_relief(Gtk::RELIEF_NONE);
    SetButtonIcon(button, Glyph::Close);
    Place(button, left, top, width, height);
    SetIconButtonCaption(button, CloseCaption() ? CloseCaption()() : "Close");
    button.signal_clicked().connect(sigc::mem_fun(*this, &TForm::Close));
}

void TForm::PlaceHelpButton(Gtk::Button& button, int left, int top, int width, int height, std::function<void()> open) {
    button.set_label("Help");
    SetButtonIcon(button, Glyph::Help);
    Place(button, left, top, width, height);
    // Calling an empty std::function throws, so `open` must hold a function.
    button.signal_clicked().connect([open = std::move(open)] { open(); });
}

void TForm::on_show() {
    // A longer translation ("Schliessen") takes smaller type rather than running under the picture.
    if (closeButton_ && CloseCaption()) SetIconButtonCaption(*closeButton_, CloseCaption()());
    Gtk::Window::on_show();
    FormShow();
}

bool TForm::on_delete_event(GdkEventAny*) {
    Close();
    return true;  // we hide the window ourselves; it is never destroyed
}

void TForm::Close() {
    // A window already hidden returns here, so FormClose is not run for it again.
    if (!get_visible()) return;
    FormClose();
    hide();
}

int TForm::ShowModal() {
    // A call made while the loop is running starts no second one and gets the current Tag. Tag is
    // not reset here, so an earlier result stands until something sets it.
    if (modal_) return Tag;
    modal_ = true;
    set_modal(true);
    show();
    present();
    while (get_visible() && Application && !Application->Terminated()) Application->HandleMessage();
    // Also reached when the program terminates, possibly with the window still visible.
    set_modal(false);
    modal_ = false;
    return Tag;
}

}  // namespace platform
