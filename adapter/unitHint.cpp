#include "adapter/unitHint.h"

#include "i18n/ResourceStrings.h"
#include "platform/widgets/Controls.h"

TFormHint::TFormHint(const std::string& appDir) : platform::TForm("", 320, 240) {
    ApplyCaptions();
    set_keep_above(true);
    LED_BLINK.SetColors(0, 1, 0, 0, 0.5, 0);
    LED_BLINK.SetActive(true);
    LED_BLINK.SetBlinkInterval(300);
    Place(LED_BLINK, 8, 8, 24, 24);
    LED_BLINK.hide();
    Label1.set_justify(Gtk::JUSTIFY_CENTER);
    Label1.set_alignment(0.5, 0.5);
    platform::SetFont(Label1, "Verdana Bold 12");
    platform::SetTextColor(Label1, 0, 0, 128);
    Place(Label1, 8, 40, 304, 34);
    Place(Image1, 96, 88, 120, 120);
    for (int i = 0; i < 3; ++i) ImageList1.Add(appDir + "images/hint/hint_" + std::to_string(i) + ".png");
    signal_expose_event().connect(sigc::mem_fun(*this, &TFormHint::DrawShape1), true);
}

void TFormHint::ApplyCaptions() { set_title(i18n::Text("unitmain.hint_1")); }

// Shape1: a red 3-pixel frame around the whole client area.
bool TFormHint::DrawShape1(GdkEventExpose*) {
    if (auto win = get_window()) {
        auto cr = win->create_cairo_context();
        cr->set_source_rgb(1, 0, 0);
        cr->set_line_width(3);
        cr->rectangle(1.5, 1.5, ClientWidth() - 3, ClientHeight() - 3);
        cr->stroke();
    }
    return false;
}

void TFormHint::SHOW_HINT(int Step) {
    static const char* const kTexts[] = {"unitmain.mot_me_1", "unitmain.mot_me_2", "unitmain.mot_me_3"};
    if (Step == 0) {
        Close();
        return;
    }
    if (Step < 1 || Step > 3) return;
    Image1.SetPicture(ImageList1.Get(static_cast<std::size_t>(Step - 1)));
    Label1.set_text(i18n::Text(kTexts[Step - 1]));
    queue_draw();
    show();
    present();
}

void TFormHint::Blink(bool on) {
    LED_BLINK.set_visible(on);
    LED_BLINK.SetBlink(on);
}
