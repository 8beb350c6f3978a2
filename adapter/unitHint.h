#pragma once
#include <gtkmm.h>

#include <string>

#include "adapter/InstructionPopup.h"
#include "platform/app/TTimer.h"
#include "platform/widgets/Led.h"
#include "platform/widgets/Picture.h"
#include "platform/widgets/TForm.h"

// The instruction pop-up: what the rider has to do next, with a picture.
class TFormHint : public platform::TForm, public adapter::InstructionPopup {
public:
    explicit TFormHint(const std::string& appDir);
    platform::Led LED_BLINK;
    platform::Picture Image1;
    platform::ImageList ImageList1{120, 120};
    Gtk::Label Label1;

    // The caption from the current language.
    void ApplyCaptions();

    // 1 ignition off, 2 ignition on, 3 start the engine: shows that
    // instruction (not modal); 0 hides the pop-up; anything else does nothing.
    void SHOW_HINT(int Step);
    void ShowStep(adapter::HintStep step) override { SHOW_HINT(static_cast<int>(step)); }
    // The lamp at the top left, shown and blinking while a level is confirmed.
    void Blink(bool on) override;
    // The seconds left, at the bottom right, counting down from `ms`.
    void CountDown(int ms) override;
    Gtk::Label SecondsLeft;

private:
    bool DrawShape1(GdkEventExpose* event);
    void ShowSecondsLeft();
    platform::TTimer countdown_{250};
    platform::Millis deadline_ = 0;
};
