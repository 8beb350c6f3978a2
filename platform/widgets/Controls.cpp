#include "platform/widgets/Controls.h"

#include "platform/widgets/TForm.h"

namespace platform {

void SetFont(Gtk::Widget& widget, const std::string& pangoDescription) {
    widget.modify_font(Pango::FontDescription(pangoDescription));
}

void SetTextColor(Gtk::Widget& widget, int r, int g, int b) {
    widget.modify_fg(Gtk::STATE_NORMAL, RgbColor(r, g, b));
    widget.modify_text(Gtk::STATE_NORMAL, RgbColor(r, g, b));
}

void InitLabel(Gtk::Label& label, const std::string& text) {
    label.set_text(text);
    label.set_alignment(0.0, 0.0);
}

void SetButtonFont(Gtk::Button& button, const std::string& pangoDescription) {
    if (auto* child = button.get_child()) SetFont(*child, pangoDescription);
}

void SetButtonIcon(Gtk::Button& button, const Gtk::StockID& stock) {
    auto* image = Gtk::manage(new Gtk::Image(stock, Gtk::ICON_SIZE_BUTTON));
    button.set_image(*image);
    image->show();
}

}  // namespace platform
