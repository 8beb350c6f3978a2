#include <gtest/gtest.h>

#include "adapter/InstructionWindow.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/TTimer.h"
#include "setup/SetupWindow.h"
#include "diagnostics/AbsWindow.h"
#include "shell/MainWindow.h"
#include "tests/gui/GuiFixture.h"

using HintWindow = GuiFixture;

TEST_F(HintWindow, StepsShowPictureAndTextAndOtherValuesChangeNothing) {
    InstallData();
    Start();
    Hint().ShowStep(static_cast<adapter::HintStep>(0));  // hidden already: nothing happens
    EXPECT_FALSE(Hint().get_visible());
    const struct {
        int step;
        const char* text;
    } steps[] = {{1, "Zündung aus"}, {2, "Zündung an"}, {3, "Motor starten"}};
    for (const auto& s : steps) {
        Hint().ShowStep(static_cast<adapter::HintStep>(s.step));
        EXPECT_TRUE(Hint().get_visible());
        EXPECT_EQ(Hint().instructionLabel.get_text(), s.text);
        EXPECT_EQ(Hint().picture.Current(), Hint().pictures.Get(static_cast<std::size_t>(s.step - 1)));
    }
    Hint().ShowStep(static_cast<adapter::HintStep>(5));
    EXPECT_EQ(Hint().instructionLabel.get_text(), "Motor starten");
    EXPECT_TRUE(Hint().get_visible());
    Hint().ShowStep(static_cast<adapter::HintStep>(0));
    EXPECT_FALSE(Hint().get_visible());
}

// A diagnostic window's ignition wait blinks the pop-up's lamp during its
// debounce only.
TEST_F(HintWindow, WaitBlinksTheLampDuringTheDebounceOnly) {
    dev.Write("ttyUSB0", "");
    bike.SetAdapter(simulator::AdapterType::Basic);
    bike.SetConnector(simulator::Connector::Abs);  // input #1 active while the ignition is off
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n[MOTRONIC]\nENGINE_ON=500\n");
    Start();
    Abs().Prepare(Program().DiagnosticSettings(), Program().ChartColours());
    Abs().show();
    RunFor(60);
    bool blinkingSeen = false;
    bool afterwards = true;
    platform::TTimer probe(300);  // fires inside the debounce (100 ms .. 600 ms)
    probe.OnTimer = [&](platform::TTimer& t) {
        if (t.Tag++ == 0) {
            blinkingSeen = Hint().blinkLamp.get_visible() && Hint().blinkLamp.Blinking();
            t.SetInterval(400);  // after the debounce, in the ignition-on wait
        } else {
            t.SetEnabled(false);
            afterwards = Hint().blinkLamp.get_visible() || Hint().blinkLamp.Blinking();
        }
    };
    probe.SetEnabled(true);
    Abs().readButton.clicked();
    EXPECT_TRUE(blinkingSeen);
    EXPECT_FALSE(afterwards);
    EXPECT_FALSE(Hint().blinkLamp.get_visible());
    EXPECT_FALSE(Hint().blinkLamp.Blinking());
}

// The pop-up counts down the seconds the rider has left for the step shown,
// on the program's clock; the next step takes the count away.
TEST_F(HintWindow, ThePopUpCountsDownTheTimeLeft) {
    InstallData();
    Start();
    Hint().ShowStep(static_cast<adapter::HintStep>(1));
    Hint().CountDown(5000);
    EXPECT_TRUE(Hint().secondsLeftLabel.get_visible());
    EXPECT_EQ(Hint().secondsLeftLabel.get_text(), "noch 5 s");
    RunFor(2100);
    EXPECT_EQ(Hint().secondsLeftLabel.get_text(), "noch 3 s");
    RunFor(4000);
    EXPECT_EQ(Hint().secondsLeftLabel.get_text(), "noch 0 s");
    Hint().ShowStep(static_cast<adapter::HintStep>(2));
    EXPECT_FALSE(Hint().secondsLeftLabel.get_visible());
    Hint().ShowStep(static_cast<adapter::HintStep>(0));
}

// A diagnostic window's ignition wait shows the time it allows, counting down.
TEST_F(HintWindow, AnIgnitionWaitShowsItsTimeLeft) {
    dev.Write("ttyUSB0", "");
    bike.SetAdapter(simulator::AdapterType::Basic);
    bike.SetConnector(simulator::Connector::Abs);
    bike.SetIgnition(0, true);  // never switched off: the first wait runs its time
    InstallData();
    app.Write("config/TORVAN.ini", "[COM]\nPORT=ttyUSB0\n[MOTRONIC]\nIGNITION=8000\n");
    Start();
    Abs().Prepare(Program().DiagnosticSettings(), Program().ChartColours());
    Abs().show();
    RunFor(60);
    std::string early, later;
    platform::TTimer probe(1000);
    probe.OnTimer = [&](platform::TTimer& t) {
        (t.Tag++ == 0 ? early : later) = Hint().secondsLeftLabel.get_visible() ? Hint().secondsLeftLabel.get_text().raw() : "";
        t.SetInterval(3000);
        if (t.Tag == 2) t.SetEnabled(false);
    };
    probe.SetEnabled(true);
    Abs().readButton.clicked();
    EXPECT_EQ(early, "noch 8 s");  // the wait began a moment after the press: 7.x s left
    EXPECT_EQ(later, "noch 5 s");
}
