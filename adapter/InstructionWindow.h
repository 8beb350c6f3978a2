#pragma once
#include <gtkmm.h>

#include <string>

#include "adapter/InstructionPopup.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/Picture.h"
#include "platform/widgets/TForm.h"

// The instruction pop-up: what the rider has to do next, with a picture.
class InstructionWindow : public platform::TForm, public adapter::InstructionPopup {  // TFormHint
public:
    explicit InstructionWindow(const std::string& appDir);
    platform::Led blinkLamp;                    // LED_BLINK
    platform::Picture picture;                  // Image1
    platform::ImageList pictures{120, 120};     // ImageList1
    Gtk::Label instructionLabel;                // Label1

    // The caption from the current language.
    void ApplyCaptions();
    void LanguageApplied() override { ApplyCaptions(); }

    // Shows that instruction (not modal); Closed hides the pop-up; a value
    // outside the steps does nothing.
    void ShowStep(adapter::HintStep step) override;  // SHOW_HINT
    // The lamp at the top left, shown and blinking while a level is confirmed.
    void Blink(bool on) override;
    // The seconds left, at the bottom right, counting down from `ms`.
    void CountDown(int ms) override;
    Gtk::Label secondsLeftLabel;

private:
    bool DrawFrame(GdkEventExpose* event);  // Shape1
    void ShowSecondsLeft();
    platform::TTimer countdown_{250};
    platform::Millis deadline_ = 0;
};
