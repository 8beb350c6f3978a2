#include <gtest/gtest.h>

#include "adapter/unitHint.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/TTimer.h"
#include "setup/unitSetup.h"
#include "shell/Forms.h"
#include "diagnostics/unitABS.h"
#include "shell/unitMain.h"
#include "tests/gui/GuiFixture.h"

using Hint = GuiFixture;

TEST_F(Hint, StepsShowPictureAndTextAndOtherValuesChangeNothing) {
    InstallData();
    Start();
    SHOW_HINT(0);  // hidden already: nothing happens
    EXPECT_FALSE(FormHint->get_visible());
    const struct {
        int step;
        const char* text;
    } steps[] = {{1, "Zündung aus"}, {2, "Zündung an"}, {3, "Motor starten"}};
    for (const auto& s : steps) {
        SHOW_HINT(s.step);
        EXPECT_TRUE(FormHint->get_visible());
        EXPECT_EQ(FormHint->Label1.get_text(), s.text);
        EXPECT_EQ(FormHint->Image1.Current(), FormHint->ImageList1.Get(static_cast<std::size_t>(s.step - 1)));
    }
    SHOW_HINT(5);
    EXPECT_EQ(FormHint->Label1.get_text(), "Motor starten");
    EXPECT_TRUE(FormHint->get_visible());
    SHOW_HINT(0);
    EXPECT_FALSE(FormHint->get_visible());
}

// A diagnostic window's ignition wait blinks the pop-up's lamp during its
// debounce only.
TEST_F(Hint, WaitBlinksTheLampDuringTheDebounceOnly) {
    dev.Write("ttyUSB0", "");
    bike.SetAdapter(simulator::AdapterType::Basic);
    bike.SetConnector(simulator::Connector::Abs);  // input #1 active while the ignition is off
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n");
    Start();
    FormSetup->SpinEdit_Engine_ON.SetValue(500);
    FormABS->show();
    RunFor(60);
    bool blinkingSeen = false;
    bool afterwards = true;
    platform::TTimer probe(300);  // fires inside the debounce (100 ms .. 600 ms)
    probe.OnTimer = [&](platform::TTimer& t) {
        if (t.Tag++ == 0) {
            blinkingSeen = FormHint->LED_BLINK.get_visible() && FormHint->LED_BLINK.Blinking();
            t.SetInterval(400);  // after the debounce, in the ignition-on wait
        } else {
            t.SetEnabled(false);
            afterwards = FormHint->LED_BLINK.get_visible() || FormHint->LED_BLINK.Blinking();
        }
    };
    probe.SetEnabled(true);
    FormABS->BitBtn1.clicked();
    EXPECT_TRUE(blinkingSeen);
    EXPECT_FALSE(afterwards);
    EXPECT_FALSE(FormHint->LED_BLINK.get_visible());
    EXPECT_FALSE(FormHint->LED_BLINK.Blinking());
}
