/*
 * Shows the rider one instruction at a time as text and picture inside a red frame, in a small
 * window that asks to stay on top. ShowStep chooses the content and ends a running countdown, so
 * CountDown has to come after it. CountDown stores a deadline on the application's clock, and the
 * timer works out the seconds from it until none are left. The lamp is switched separately, and
 * ShowStep leaves it as it is.
 */
#include "adapter/InstructionWindow.h"

#include "i18n/HelpPaths.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"
#include "platform/widgets/Controls.h"

#include <algorithm>

InstructionWindow::InstructionWindow(const std::string& appDir) : platform::TForm("", 320, 240) {
    ApplyCaptions();
    set_keep_above(true);
    blinkLamp.SetColors(0, 1, 0, 0, 0.5, 0);
    blinkLamp.SetActive(true);
    blinkLamp.SetBlinkInterval(300);
    Place(blinkLamp, 8, 8, 24, 24);
    blinkLamp.hide();
    instructionLabel.set_justify(Gtk::JUSTIFY_CENTER);
    instructionLabel.set_alignment(0.5, 0.5);
    platform::SetFont(instructionLabel, "Verdana Bold 12");
    platform::SetTextColor(instructionLabel, 0, 0, 128);
    Place(instructionLabel, 8, 40, 304, 34);
    Place(picture, 96, 88, 120, 120);
    // In the corner beside the picture, inside the pop-up's fixed layout.
    secondsLeftLabel.set_alignment(1.0, 1.0);
    platform::SetFont(secondsLeftLabel, "Verdana Bold 11");
    platform::SetTextColor(secondsLeftLabel, 128, 0, 0);
    Place(secondsLeftLabel, 196, 192, 110, 36);
    secondsLeftLabel.hide();
    countdown_.OnTimer = [this](platform::TTimer&) { ShowSecondsLeft(); };
    for (int i = 0; i < 3; ++i) pictures.Add(appDir + "images/hint/hint_" + std::to_string(i) + ".png");
    // True connects the handler after the default one, so the frame is painted over what that
    // drew.
    signal_expose_event().connect(sigc::mem_fun(*this, &InstructionWindow::DrawFrame), true);
}

void InstructionWindow::ApplyCaptions() { set_title(i18n::Text("unitmain.hint_1")); }

// A red 3-pixel frame around the whole client area.
bool InstructionWindow::DrawFrame(GdkEventExpose*) {
    if (auto win = get_window()) {
        auto cr = win->create_cairo_context();
        cr->set_source_rgb(1, 0, 0);
        cr->set_line_width(3);
        cr->rectangle(1.5, 1.5, ClientWidth() - 3, ClientHeight() - 3);
        cr->stroke();
    }
    return false;
}

void InstructionWindow::ShowStep(adapter::HintStep step) {
    static const char* const kTexts[] = {"unitmain.mot_me_1", "unitmain.mot_me_2", "unitmain.mot_me_3"};
    const int index = static_cast<int>(step);
    // Tested before anything is touched, so a value outside the steps leaves the shown instruction
    // and its countdown running.
    if (index < 0 || index > 3) return;
    // A new step (or none) has a time of its own, given by CountDown.
    countdown_.SetEnabled(false);
    secondsLeftLabel.hide();
    if (index == 0) {
        Close();
        return;
    }
    // Steps count from 1, pictures and texts from 0: StartEngine (3) takes hint_2.png and
    // unitmain.mot_me_3.
    picture.SetPicture(pictures.Get(static_cast<std::size_t>(index - 1)));
    instructionLabel.set_text(i18n::Text(kTexts[index - 1]));
    queue_draw();
    show();
    present();
}

void InstructionWindow::CountDown(int ms) {
    deadline_ = platform::Application->NowMs() + ms;
    countdown_.SetEnabled(true);
    ShowSecondsLeft();
    secondsLeftLabel.show();
}

void InstructionWindow::ShowSecondsLeft() {
    const platform::Millis left = std::max<platform::Millis>(0, deadline_ - platform::Application->NowMs());
    // Rounded up, so 2300 ms reads 3, 1 ms still reads 1, and 0 appears only once the deadline is
    // reached.
    secondsLeftLabel.set_text(i18n::ReplaceAll(i18n::Text("unitmain.seconds_left"), "%1", std::to_string((left + 999) / 1000)));
    if (left == 0) countdown_.SetEnabled(false);
}

void InstructionWindow::Blink(bool on) {
    blinkLamp.set_visible(on);
    blinkLamp.SetBlink(on);
}
