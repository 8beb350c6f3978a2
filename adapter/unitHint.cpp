/*
 * Runs a small instruction window whose content, countdown and lamp are driven by separate calls.
 * SHOW_HINT sets picture and text and cancels the previous countdown; a CountDown made before it
 * would be lost. While a countdown runs, each timer tick compares the clock with the stored
 * deadline, so a late tick delays the display but adds no error.
 */
#include "adapter/unitHint.h"

#include "i18n/HelpPaths.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/widgets/Controls.h"

#include <algorithm>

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
    // In the corner beside the picture, inside the pop-up's fixed layout.
    SecondsLeft.set_alignment(1.0, 1.0);
    platform::SetFont(SecondsLeft, "Verdana Bold 11");
    platform::SetTextColor(SecondsLeft, 128, 0, 0);
    Place(SecondsLeft, 196, 192, 110, 36);
    SecondsLeft.hide();
    countdown_.OnTimer = [this](platform::TTimer&) { ShowSecondsLeft(); };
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
        // A stroke is centred on its path: inset by 1.5, the 3-pixel line covers 0 to 3 and none
        // of it is cut off at the edge.
        cr->rectangle(1.5, 1.5, ClientWidth() - 3, ClientHeight() - 3);
        cr->stroke();
    }
    // False lets the expose event go on to other handlers.
    return false;
}

void TFormHint::SHOW_HINT(int Step) {
    static const char* const kTexts[] = {"unitmain.mot_me_1", "unitmain.mot_me_2", "unitmain.mot_me_3"};
    if (Step < 0 || Step > 3) return;
    // A new step (or none) has a time of its own, given by CountDown.
    countdown_.SetEnabled(false);
    SecondsLeft.hide();
    if (Step == 0) {
        Close();
        return;
    }
    // Step is 1 to 3 here, so Step - 1 stays within the three pictures and texts.
    Image1.SetPicture(ImageList1.Get(static_cast<std::size_t>(Step - 1)));
    Label1.set_text(i18n::Text(kTexts[Step - 1]));
    queue_draw();
    show();
    present();
}

void TFormHint::CountDown(int ms) {
    deadline_ = platform::Application->NowMs() + ms;
    // Started before the first display, because ShowSecondsLeft stops the timer again when ms is 0
    // or less; the other order would leave it ticking.
    countdown_.SetEnabled(true);
    ShowSecondsLeft();
    SecondsLeft.show();
}

void TFormHint::ShowSecondsLeft() {
    // Held at 0 so that a tick after the deadline shows no negative time and still meets the stop
    // test below.
    const platform::Millis left = std::max<platform::Millis>(0, deadline_ - platform::Application->NowMs());
    SecondsLeft.set_text(i18n::ReplaceAll(i18n::Text("unitmain.seconds_left"), "%1", std::to_string((left + 999) / 1000)));
    if (left == 0) countdown_.SetEnabled(false);
}

void TFormHint::Blink(bool on) {
    LED_BLINK.set_visible(on);
    LED_BLINK.SetBlink(on);
}
