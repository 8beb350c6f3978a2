// The speedometer workshop window on virtual time, with a fake sound output the tests pull the tone from.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "i18n/ResourceStrings.h"
#include "platform/audio/FakeAudioOutput.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/util/Numbers.h"
#include "record/Store.h"
#include "shell/MainWindow.h"
#include "speedometer/Colour.h"
#include "speedometer/Needle.h"
#include "speedometer/SpeedometerWindow.h"
#include "speedometer/TripCounterWindow.h"
#include "tests/gui/GuiFixture.h"
#include "tests/speedometer/ToneMeasure.h"

namespace {

// Model 0: 130/80-17 (201.00 cm), first gear 2.0, its own final drive "Shaft 3,000" (ratio 3.0).
// Model 1: no rear size at all, so a circumference of 0.
const std::string kModels =
    "[1]\nName=Test 800\nRear_Text=130/80-17 oder 140/80-17\nRear_Rim=17\nRear_height=80\nRear_width=130\n"
    "Gear-1=2\nGear-2=1,5\nGear-3=1,2\nGear-4=1,1\nGear-5=1\nFinal_Drive=Shaft 3,000\n"
    "[2]\nName=No size\nGear-1=2\nGear-2=1,5\nGear-3=1,2\nGear-4=1,1\nGear-5=1\nFinal_Drive=Shaft 3,000\n";

speedometer::Colour Fg(Gtk::Widget& w) {
    const Gdk::Color c = w.get_modifier_style()->get_fg(Gtk::STATE_NORMAL);
    return {static_cast<std::uint8_t>(c.get_red() >> 8), static_cast<std::uint8_t>(c.get_green() >> 8),
            static_cast<std::uint8_t>(c.get_blue() >> 8)};
}

bool Bold(Gtk::Widget& w) { return w.get_modifier_style()->get_font().get_weight() == Pango::WEIGHT_BOLD; }

speedometer::Colour Lit(const platform::LedNumber& d) {
    return {static_cast<std::uint8_t>(d.ColourR() * 255 + 0.5), static_cast<std::uint8_t>(d.ColourG() * 255 + 0.5),
            static_cast<std::uint8_t>(d.ColourB() * 255 + 0.5)};
}

// Whether the first of a 4-cell display's cells is black throughout (no
// segment drawn, lit or dim), painted off screen at the widget's size.
bool DarkLeftCell(const platform::LedNumber& d) {
    const Gtk::Allocation a = d.get_allocation();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, a.get_width(), a.get_height());
    d.Paint(Cairo::Context::create(surface), a.get_width(), a.get_height());
    surface->flush();
    const int cell = std::min(a.get_width() / 4, a.get_height() * 6 / 10);
    for (int y = 0; y < a.get_height(); ++y)
        for (int x = 0; x < cell; ++x) {
            const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
            if (p[0] || p[1] || p[2]) return false;
        }
    return true;
}

// Whether the dial picture is red at (x, y).
bool RedAt(const Cairo::RefPtr<Cairo::ImageSurface>& s, int x, int y) {
    const unsigned char* p = s->get_data() + y * s->get_stride() + x * 4;
    return p[2] > 200 && p[1] < 60 && p[0] < 60;
}

// A point at `fraction` of the way from the hub to the needle's end for speed v.
speedometer::PixelPoint AlongNeedle(int v, double fraction) {
    const speedometer::PixelPoint end = speedometer::NeedleEnd(speedometer::NeedleAngle(v));
    return {static_cast<int>(125 + fraction * (end.x - 125)), static_cast<int>(125 + fraction * (end.y - 125))};
}

void SendKey(Gtk::Widget& w, guint keyval) {
    GdkEventKey ev{};
    ev.type = GDK_KEY_PRESS;
    ev.window = w.get_window()->gobj();
    ev.send_event = TRUE;
    ev.keyval = keyval;
    w.event(reinterpret_cast<GdkEvent*>(&ev));
}

void SendButtonRelease(Gtk::Widget& w) {
    GdkEventButton ev{};
    ev.type = GDK_BUTTON_RELEASE;
    ev.window = w.get_window()->gobj();
    ev.send_event = TRUE;
    ev.button = 1;
    w.event(reinterpret_cast<GdkEvent*>(&ev));
}

void SendFocus(Gtk::Widget& w, bool in) {
    GdkEventFocus ev{};
    ev.type = GDK_FOCUS_CHANGE;
    ev.window = w.get_window()->gobj();
    ev.send_event = TRUE;
    ev.in = in;
    gtk_widget_send_focus_change(w.gobj(), reinterpret_cast<GdkEvent*>(&ev));
}

class SpeedometerWindowTest : public GuiFixture {
protected:
    SpeedometerWindowTest() {
        makeAudio = [this] {
            auto fake = std::make_unique<platform::FakeAudioOutput>();
            audio = fake.get();
            return fake;
        };
        InstallData(&kModels);
        // The dial face as the build draws it, so that the needle is checked over the real face.
        std::filesystem::create_directories(app.File("images/tacho"));
        std::filesystem::copy_file(std::string(TORVAN_BUILT_APP) + "/images/tacho/dial.png",
                                   app.File("images/tacho/dial.png"));
        Start();
        Tacho().volumeSlider.set_value(10);  // full volume: the samples exactly as the law makes them
        audio->ClearCalls();
    }

    // Opens the window modally as the main window does; `during` runs after the opening sequence, then the
    // window is closed (unless it closed itself). Fails when `during` never ran.
    void Open(const std::function<void()>& during) {
        bool ran = false;
        loop->Post([&] {
            RunFor(60);
            ran = true;
            during();
            Tacho().Close();
        });
        Main().speedometerButton.clicked();
        EXPECT_TRUE(ran) << "the window closed before the check ran";
    }

    // The tone now playing, measured over one second of the left and right channel.
    struct Tone {
        double left = 0, right = 0;
        int peak = 0;
    };
    Tone Hear() const {
        const std::vector<std::int16_t> values = audio->Pull(44100);
        Tone t{tone::MeasureChannel(values, 0).frequency, tone::MeasureChannel(values, 1).frequency, 0};
        for (std::int16_t v : values) t.peak = std::max(t.peak, std::abs(static_cast<int>(v)));
        return t;
    }

    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(audio->Calls().begin(), audio->Calls().end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    platform::FakeAudioOutput* audio = nullptr;
};

TEST_F(SpeedometerWindowTest, OpeningShowsTheModelAndTheDialAtRest) {
    Tacho().newWidthEdit.SetText("140");
    Tacho().CircumferenceRatio = 1.3;
    Open([&] {
        EXPECT_EQ(audio->Calls(), (std::vector<std::string>{"Init", "SetVolume 1.00"}));
        EXPECT_EQ(Tacho().newWidthEdit.Text(), "");
        EXPECT_EQ(Tacho().CircumferenceRatio, 1.0);
        EXPECT_FALSE(Tacho().tyreChoice.get_visible());
        EXPECT_EQ(Tacho().tyreChoice.ItemIndex(), 0);
        EXPECT_EQ(Tacho().stockTyreChoiceLabel.get_text(), "Originalbereifung");
        EXPECT_EQ(Tacho().rearTyreText.get_text(), "130/80-17 oder 140/80-17");
        EXPECT_EQ(Tacho().modelDiameterText.get_text(), "63.98 cm");
        EXPECT_EQ(Tacho().modelCircumferenceText.get_text(), "201.00 cm");
        // the model's own final drive is preselected and shown green and bold
        EXPECT_EQ(Tacho().finalDriveList.get_active_text(), "Kardan 3,000 [3,000]");
        auto* cell = dynamic_cast<Gtk::CellRendererText*>(*Tacho().finalDriveList.get_cells().begin());
        ASSERT_NE(cell, nullptr);
        const Gdk::Color green = cell->property_foreground_gdk();
        EXPECT_EQ(green.get_green() >> 8, 128);
        EXPECT_EQ(cell->property_weight(), Pango::WEIGHT_BOLD);
        // Showing the model computed nothing: the engine speed is blank and no gear is marked.
        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), "");
        EXPECT_FALSE(Bold(Tacho().gearRatioLabels[1]));
        Tacho().finalDriveList.set_active(0);  // another final drive: navy, regular
        EXPECT_EQ(cell->property_foreground_gdk().get_value().get_blue() >> 8, 128);
        EXPECT_EQ(cell->property_weight(), Pango::WEIGHT_NORMAL);

        EXPECT_EQ(Tacho().speedDisplay.Caption(), "  0");
        EXPECT_EQ(Tacho().speedUnitDisplay.Caption(), "km/h");
        const auto dial = Tacho().dial.Current();
        ASSERT_TRUE(dial);
        const auto rest = AlongNeedle(0, 0.8);
        EXPECT_TRUE(RedAt(dial, rest.x, rest.y));
        // Between the end of the distance text and the hub there is no line.
        for (const auto& [x, y] : {std::pair{130, 137}, std::pair{132, 133}, std::pair{128, 143}})
            EXPECT_FALSE(RedAt(dial, x, y)) << x << "," << y;
        EXPECT_FALSE(Tacho().toneLed.Active());
    });
    EXPECT_FALSE(Tacho().get_visible());
}

TEST_F(SpeedometerWindowTest, SpeedButtonDrivesSliderDigitsNeedleEngineSpeedAndTone) {
    Open([&] {
        Tacho().SpeedButton(100).clicked();  // "100"
        EXPECT_EQ(Tacho().SpeedButton(100).get_label(), "100");
        EXPECT_EQ(Tacho().speedSlider.get_value(), 100);
        EXPECT_EQ(Tacho().speedDisplay.Caption(), "100");
        EXPECT_EQ(Tacho().speedUnitDisplay.Caption(), "km/h");
        const auto dial = Tacho().dial.Current();
        const auto on = AlongNeedle(100, 0.8), rest = AlongNeedle(0, 0.8);
        EXPECT_TRUE(RedAt(dial, on.x, on.y));
        EXPECT_FALSE(RedAt(dial, rest.x, rest.y));  // nothing of the earlier needle remains

        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), " 4975");
        EXPECT_EQ(Lit(Tacho().engineSpeedDisplay), speedometer::kLime);
        EXPECT_EQ(Fg(Tacho().gearRatioLabels[1]), speedometer::kDarkRed);
        EXPECT_TRUE(Bold(Tacho().gearRatioLabels[1]));
        EXPECT_EQ(Fg(Tacho().gearRatioLabels[2]), speedometer::kNavy);

        EXPECT_TRUE(Tacho().toneLed.Active());
        EXPECT_TRUE(Tacho().tripTimer.Enabled());
        // At full volume the output is the sample law's, value for value, from phase 0.
        speedometer::SignalState law;
        speedometer::StartSignal(law, 80);
        std::vector<std::int16_t> expected(2 * 4096);
        speedometer::SignalStreamProc(law, expected);
        EXPECT_EQ(audio->Pull(4096), expected);
        const Tone t = Hear();
        EXPECT_NEAR(t.left, 80, 1e-3);
        EXPECT_NEAR(t.right, 80, 1e-3);
        EXPECT_GE(t.peak, 32766);

        // gear 3 and a higher speed: the engine speed follows the gear, the highlight moves
        Tacho().gearSpin.Up.clicked();
        Tacho().gearSpin.Up.clicked();
        EXPECT_EQ(Tacho().gearDisplay.Caption(), "3");
        EXPECT_EQ(Fg(Tacho().gearRatioLabels[3]), speedometer::kDarkRed);
        EXPECT_EQ(Fg(Tacho().gearRatioLabels[1]), speedometer::kNavy);
        EXPECT_FALSE(Bold(Tacho().gearRatioLabels[1]));

        Tacho().volumeSlider.set_value(3.7);
        EXPECT_EQ(audio->Calls().back(), "SetVolume 0.37");

        Tacho().SpeedButton(0).clicked();  // "0"
        EXPECT_EQ(Tacho().speedDisplay.Caption(), "  0");
        EXPECT_FALSE(Tacho().toneLed.Active());
        EXPECT_FALSE(Tacho().tripTimer.Enabled());
        EXPECT_FALSE(audio->Playing());
        EXPECT_EQ(Hear().peak, 0);
    });
}

TEST_F(SpeedometerWindowTest, UnitSwitchRetunesARunningToneAndLeavesAStoppedOneOff) {
    Open([&] {
        Tacho().SpeedButton(100).clicked();  // 100 km/h
        const int streams = Count("CreateStream");
        Tacho().mph.set_active(true);
        EXPECT_EQ(Count("CreateStream"), streams + 1);
        EXPECT_NEAR(Hear().left, 128.7472, 1e-3);
        EXPECT_EQ(Tacho().speedUnitDisplay.Caption(), " mph");
        EXPECT_TRUE(DarkLeftCell(Tacho().speedUnitDisplay));  // no unlit cell before the unit
        EXPECT_EQ(Tacho().speedButtonsCaption.get_text(), "mph");
        EXPECT_EQ(TripCounter().unitLabel.get_text(), "miles");
        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), " 8006");
        EXPECT_EQ(Lit(Tacho().engineSpeedDisplay), speedometer::kOrange);
        EXPECT_EQ(Tacho().speedSlider.get_value(), 100);  // the number stays, read in the other unit

        Tacho().SpeedButton(25).clicked();  // "25" mph
        Tacho().SpeedButton(0).clicked();   // off
        const int before = Count("CreateStream");
        Tacho().kmh.set_active(true);
        EXPECT_EQ(Count("CreateStream"), before);
        EXPECT_FALSE(Tacho().toneLed.Active());
        EXPECT_EQ(Tacho().speedUnitDisplay.Caption(), "km/h");
        EXPECT_EQ(TripCounter().unitLabel.get_text(), "km");
    });
}

TEST_F(SpeedometerWindowTest, SliderShowsDigitsWhileDraggingAndActsOnRelease) {
    Open([&] {
        const auto dial = Tacho().dial.Current();
        Tacho().speedSlider.set_value(57.6);
        EXPECT_EQ(Tacho().speedDisplay.Caption(), " 57");
        EXPECT_EQ(Tacho().dial.Current(), dial);
        EXPECT_EQ(Count("CreateStream"), 0);
        SendButtonRelease(Tacho().speedSlider);
        EXPECT_NE(Tacho().dial.Current(), dial);
        EXPECT_NEAR(Hear().left, 45, 1e-3);  // 0.8 × 57 = 45.6, truncated
        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), " 2835");
    });
}

TEST_F(SpeedometerWindowTest, NewTyreDeviationSelectorAndTone) {
    Open([&] {
        Tacho().newWidthEdit.SetText("140");
        Tacho().newAspectEdit.SetText("80");
        EXPECT_FALSE(Tacho().tyreChoice.get_visible());
        Tacho().newRimEdit.SetText("17");
        EXPECT_EQ(Tacho().newDiameterText.get_text(), "65.58 cm");
        EXPECT_EQ(Tacho().newCircumferenceText.get_text(), "206.03 cm");
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "+ 2.44 %");
        EXPECT_EQ(Fg(Tacho().deviationPercentLabel), speedometer::kGreen);
        EXPECT_EQ(Tacho().deviationKmLabel.get_text(), "1:0.9756");
        EXPECT_EQ(Tacho().deviationMileLabel.get_text(), "1:0.6062");
        EXPECT_EQ(Tacho().newTyreChoiceLabel.get_text(), "140/80-17");
        EXPECT_NEAR(Tacho().CircumferenceRatio, 0.97560, 5e-6);
        EXPECT_TRUE(Tacho().tyreChoice.get_visible());
        EXPECT_TRUE(Tacho().newTyreChoiceLabel.get_visible());

        Tacho().SpeedButton(100).clicked();  // 100 km/h on the stock tyre: 80 Hz
        EXPECT_NEAR(Hear().left, 80, 1e-3);
        GdkEventButton press{};
        press.type = GDK_BUTTON_PRESS;
        press.window = Tacho().newTyreChoiceBox.get_window()->gobj();
        press.button = 1;
        Tacho().newTyreChoiceBox.event(reinterpret_cast<GdkEvent*>(&press));  // a click on the new tyre's caption
        EXPECT_EQ(Tacho().tyreChoice.ItemIndex(), 1);
        EXPECT_NEAR(Hear().left, 82, 1e-3);
        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), " 4853");  // the larger wheel turns slower

        Tacho().newRimEdit.SetText("000");  // rim 0: back to the stock tyre, which restarts the tone
        EXPECT_EQ(Tacho().tyreChoice.ItemIndex(), 0);
        EXPECT_FALSE(Tacho().tyreChoice.get_visible());
        EXPECT_EQ(Tacho().CircumferenceRatio, 1.0);
        EXPECT_EQ(Tacho().newDiameterText.get_text(), "");
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "");
        EXPECT_NEAR(Hear().left, 80, 1e-3);
    });
}

TEST_F(SpeedometerWindowTest, FreeTabStockTyreUnitsAndEngineSpeedVisibility) {
    Open([&] {
        Tacho().SpeedButton(100).clicked();
        for (auto [e, t] :
             {std::pair{&Tacho().newWidthEdit, "130"}, {&Tacho().newAspectEdit, "80"}, {&Tacho().newRimEdit, "17"}})
            e->SetText(t);
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "0.00 %");
        EXPECT_EQ(Fg(Tacho().deviationPercentLabel), speedometer::kBlack);

        Tacho().tyrePages.set_current_page(1);  // free tab, its entries empty: results cleared
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "");
        EXPECT_EQ(Tacho().deviationKmLabel.get_text(), "");
        EXPECT_EQ(Tacho().newDiameterText.get_text(), "63.98 cm");  // the new tyre's fields stay
        const std::string rpm = Tacho().engineSpeedDisplay.Caption();
        Tacho().SpeedButton(240).clicked();  // "240" on the free tab: no engine speed, its controls hidden
        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), rpm);
        EXPECT_FALSE(Tacho().engineSpeedDisplay.get_visible());
        EXPECT_FALSE(Tacho().gearSpin.get_visible());

        Tacho().freeWidthEdit.SetText("140");
        Tacho().freeAspectEdit.SetText("80");
        Tacho().freeRimEdit.SetText("17");
        EXPECT_EQ(Tacho().freeTyreText.get_text(), "140/80 - 17");
        EXPECT_EQ(Tacho().freeDiameterText.get_text(), "65.58 cm");
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "- 2.44 %");
        EXPECT_EQ(Fg(Tacho().deviationPercentLabel), speedometer::kDarkRed);

        Tacho().inch.set_active(true);
        EXPECT_EQ(Tacho().freeDiameterText.get_text(), "25.82 inch");
        EXPECT_EQ(Tacho().newCircumferenceText.get_text(), "79.13 inch");
        // The width is entered in mm whatever the unit, and says so.
        EXPECT_EQ(Tacho().freeWidthCaption.get_text(), "Reifenbreite in mm");
        EXPECT_EQ(Tacho().newWidthCaption.get_text(), "Reifenbreite in mm");

        Tacho().freeRimEdit.SetText("");  // one stock entry empty: stock and boxes cleared, the rest kept
        EXPECT_EQ(Tacho().freeDiameterText.get_text(), "");
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "");
        EXPECT_EQ(Tacho().newCircumferenceText.get_text(), "79.13 inch");

        Tacho().tyrePages.set_current_page(0);  // the model's tyre again
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "0.00 %");
        EXPECT_TRUE(Tacho().engineSpeedDisplay.get_visible());
    });
}

TEST_F(SpeedometerWindowTest, SizeEntriesTakeThreeDigitPlacesAndSelectAllOnRelease) {
    Open([&] {
        speedometer::SizeMaskEdit& e = Tacho().newWidthEdit;
        SendFocus(e, true);
        EXPECT_EQ(e.get_text(), "___");
        for (guint key : {GDK_KEY_1, GDK_KEY_a, GDK_KEY_4, GDK_KEY_slash, GDK_KEY_0, GDK_KEY_9}) SendKey(e, key);
        EXPECT_EQ(e.Text(), "140");  // letters and signs have no place; a fourth digit none either
        SendKey(e, GDK_KEY_BackSpace);
        EXPECT_EQ(e.get_text(), "14_");
        SendFocus(e, false);
        EXPECT_EQ(e.get_text(), "14 ");
        EXPECT_EQ(e.Text(), "14");

        e.select_region(0, 0);
        SendButtonRelease(e);
        RunFor(1);
        int start = -1, end = -1;
        ASSERT_TRUE(e.get_selection_bounds(start, end));
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 3);
    });
}

TEST_F(SpeedometerWindowTest, TripCounterTicksWhileTheToneRunsResetAndSet) {
    Open([&] {
        Tacho().SpeedButton(100).clicked();  // 100 km/h: 1/72 km per 500 ms
        RunFor(72 * 500);
        EXPECT_EQ(Tacho().tripCounterLabel.get_text(), "0 0 1 . 0");
        EXPECT_EQ(Tacho().totalCounterLabel.get_text(), "9 9 9 9 9");
        RunFor(500);
        EXPECT_EQ(Tacho().totalCounterLabel.get_text(), "0 0 0 0 0");
        Tacho().SpeedButton(0).clicked();
        RunFor(5000);
        EXPECT_NEAR(Tacho().Trip.distance, 73.0 / 72, 1e-9);  // no tick without the tone

        Tacho().resetTripButton.clicked();  // Reset
        EXPECT_EQ(Tacho().tripCounterLabel.get_text(), "000,0");
        EXPECT_EQ(Tacho().totalCounterLabel.get_text(), "0 0 0 0 0");  // the total is not touched

        struct Case {
            double trip;
            int whole, tenths;  // what the dialog opens with
            Gtk::Button* button;
            int typedWhole, typedTenths;
            const char* tripText;
            const char* totalText;
        };
        const Case cases[] = {
            {12.34, 12, 3, &TripCounter().okButton, 45, 6, "0 4 5 . 6", "0 0 0 4 4"},
            {12.97, 12, 10, &TripCounter().okButton, 12, 10, "0 1 3 . 0", "0 0 0 1 2"},
            {12.34, 12, 3, &TripCounter().cancelButton, 99, 9, "000,0", "0 0 0 1 2"},  // cancelled: unchanged
            {12.34, 12, 3, nullptr, 99, 9, "000,0", "0 0 0 1 2"},                      // Escape: cancelled too
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.trip);
            Tacho().resetTripButton.clicked();
            Tacho().Trip.distance = c.trip;
            bool shown = false;
            loop->Post([&] {
                shown = TripCounter().get_visible();
                EXPECT_EQ(TripCounter().Tag, -1);
                EXPECT_EQ(TripCounter().wholeEdit.Value(), c.whole);
                EXPECT_EQ(TripCounter().tenthsEdit.Value(), c.tenths);
                TripCounter().wholeEdit.Edit.set_text(std::to_string(c.typedWhole));  // typed, not yet entered
                TripCounter().tenthsEdit.SetValue(c.typedTenths);
                if (c.button) {
                    c.button->clicked();
                    return;
                }
                GdkEventKey key{};
                key.type = GDK_KEY_PRESS;
                key.window = TripCounter().get_window()->gobj();
                key.keyval = GDK_KEY_Escape;
                gtk_widget_event(GTK_WIDGET(TripCounter().gobj()), reinterpret_cast<GdkEvent*>(&key));
            });
            Tacho().setTripButton.clicked();
            EXPECT_TRUE(shown);
            EXPECT_FALSE(TripCounter().get_visible());
            EXPECT_EQ(Tacho().tripCounterLabel.get_text(), c.tripText);
            EXPECT_EQ(Tacho().totalCounterLabel.get_text(), c.totalText);
            if (c.button != &TripCounter().okButton) {
                EXPECT_EQ(Tacho().Trip.distance, c.trip);
            }
        }
    });
}

TEST_F(SpeedometerWindowTest, ClosingStopsEverythingAndFreesTheDevice) {
    Open([&] {
        Tacho().SpeedButton(100).clicked();
        audio->ClearCalls();
        Tacho().closeButton.clicked();
        EXPECT_FALSE(Tacho().get_visible());
        ASSERT_FALSE(audio->Calls().empty());
        EXPECT_EQ(audio->Calls().front(), "Free");
        EXPECT_FALSE(audio->Open());
        EXPECT_EQ(Tacho().speedSlider.get_value(), 0);
        EXPECT_EQ(Tacho().speedDisplay.Caption(), "  0");
        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), "    0");
        EXPECT_FALSE(Tacho().toneLed.Active());
        EXPECT_FALSE(Tacho().tripTimer.Enabled());
    });
    // Reopened: the device is opened again and the first new stream frees the last one of before.
    Open([&] {
        audio->ClearCalls();
        Tacho().SpeedButton(100).clicked();
        ASSERT_GE(audio->Calls().size(), 2u);
        EXPECT_EQ(audio->Calls()[0].rfind("FreeStream ", 0), 0u);
        EXPECT_NE(audio->Calls()[0], "FreeStream 0");
        EXPECT_NEAR(Hear().left, 80, 1e-3);
    });
}

// Without a sound output the window still opens and computes: only the
// tone's controls are off, with a line in the window's language saying why
// (the device's own reason in its tooltip). Reopened with a device, the
// tone works again. A stream that cannot be made is said in that language.
TEST_F(SpeedometerWindowTest, WithoutSoundTheCalculatorStillWorks) {
    audio->failInit = "no output device";
    Open([&] {
        EXPECT_TRUE(desktop->messages.empty());
        EXPECT_TRUE(Tacho().get_visible());
        EXPECT_EQ(Tacho().modelCircumferenceText.get_text(), "201.00 cm");
        EXPECT_TRUE(Tacho().noSoundLabel.get_visible());
        EXPECT_EQ(Tacho().noSoundLabel.get_text(), i18n::Text("unitmain.k_no_sound"));
        EXPECT_EQ(Tacho().noSoundLabel.get_tooltip_text(), "no output device");
        EXPECT_FALSE(Tacho().SpeedButton(25).get_sensitive());
        EXPECT_FALSE(Tacho().volumeSlider.get_sensitive());
        EXPECT_FALSE(Tacho().speedSlider.get_visible());
        // The tyre calculator computes.
        Tacho().newWidthEdit.SetText("140");
        Tacho().newAspectEdit.SetText("80");
        Tacho().newRimEdit.SetText("17");
        EXPECT_EQ(Tacho().newDiameterText.get_text(), "65.58 cm");
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "+ 2.44 %");
    });
    audio->failInit.clear();
    audio->failCreateStream = "out of streams";
    Open([&] {
        EXPECT_FALSE(Tacho().noSoundLabel.get_visible());
        EXPECT_TRUE(Tacho().SpeedButton(25).get_sensitive());
        Tacho().SpeedButton(25).clicked();  // "25"
        ASSERT_EQ(desktop->messages.size(), 1u);
        EXPECT_EQ(desktop->messages[0], i18n::Text("unitmain.k_no_stream") + "\nout of streams");
        EXPECT_TRUE(Tacho().toneLed.Active());
        EXPECT_TRUE(Tacho().tripTimer.Enabled());
    });
}

// The engine speed needs a circumference and a final drive; without either the display stays blank.
TEST_F(SpeedometerWindowTest, NoEngineSpeedWithoutCircumferenceOrFinalDrive) {
    Open([&] {
        Tacho().finalDriveList.set_active(-1);
        Tacho().SpeedButton(100).clicked();
        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), "");
    });
    Main().modelList.set_active(1);  // the model without a rear size
    Open([&] {
        Tacho().SpeedButton(100).clicked();
        EXPECT_EQ(Tacho().engineSpeedDisplay.Caption(), "");
        EXPECT_NEAR(Hear().left, 80, 1e-3);  // the tone does not need the tyre
        for (auto [e, t] :
             {std::pair{&Tacho().newWidthEdit, "140"}, {&Tacho().newAspectEdit, "80"}, {&Tacho().newRimEdit, "17"}})
            e->SetText(t);
        EXPECT_EQ(Tacho().newDiameterText.get_text(), "65.58 cm");
        EXPECT_EQ(Tacho().deviationPercentLabel.get_text(), "");
        EXPECT_FALSE(Tacho().tyreChoice.get_visible());
        EXPECT_EQ(Tacho().CircumferenceRatio, 1.0);
    });
}

}  // namespace

// A kept result holds what the window shows, as numbers, in each of its
// states: the model tab, mph, no final drive chosen, the free tab. An engine
// speed the window does not show is none, and so is what it would be for.
TEST_F(SpeedometerWindowTest, KeptFiguresAreWhatTheWindowShows) {
    Open([&] {
        Tacho().newWidthEdit.SetText("140");
        Tacho().newAspectEdit.SetText("80");
        Tacho().newRimEdit.SetText("17");
        Tacho().SpeedButton(100).clicked();  // 100 km/h
        const struct {
            const char* name;
            std::function<void()> set;
            bool engineShown;
        } cases[] = {
            {"model tab", [] {}, true},
            {"mph", [] { Tacho().mph.set_active(true); }, true},
            {"no final drive", [] { Tacho().finalDriveList.set_active(-1); }, false},
            {"free tab",
             [] {
                 Tacho().tyrePages.set_current_page(1);
                 Tacho().freeWidthEdit.SetText("130");
                 Tacho().freeAspectEdit.SetText("80");
                 Tacho().freeRimEdit.SetText("17");
             },
             false},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            c.set();
            const auto f = Tacho().Figures();
            ASSERT_TRUE(f);
            EXPECT_EQ(f->newTyre, (speedometer::TyreSizeFigures{140, 80, 17}));
            EXPECT_EQ(f->units, Tacho().mph.get_active() ? "mph" : "km/h");
            const std::string rpm = platform::Trim(Tacho().engineSpeedDisplay.Caption());
            const bool shown = Tacho().engineSpeedDisplay.get_visible() && !rpm.empty();
            EXPECT_EQ(shown, c.engineShown);
            ASSERT_EQ(f->engineSpeed.has_value(), shown);
            if (shown) {
                EXPECT_EQ(std::to_string(*f->engineSpeed), rpm);
                EXPECT_EQ(f->speed, static_cast<int>(Tacho().speedSlider.get_value()));
                EXPECT_EQ(f->finalDrive, Tacho().FinalDriveTexts()[static_cast<std::size_t>(
                                             Tacho().finalDriveList.get_active_row_number())]);
            } else {
                EXPECT_EQ(f->speed, 0);
                EXPECT_EQ(f->gear, 0);
                EXPECT_EQ(f->finalDrive, "");
            }
        }
        EXPECT_EQ(Tacho().Figures()->stockTyre, (speedometer::TyreSizeFigures{130, 80, 17}));
    });
}

// "Keep result" can act only while a deviation is shown; it keeps the
// figures as shown, as numbers, in the history, and says so.
TEST_F(SpeedometerWindowTest, KeepResultKeepsTheFiguresShown) {
    std::string shownRpm, shownDrive;
    int shownGear = 0;
    Open([&] {
        EXPECT_FALSE(Tacho().keepButton.get_sensitive());
        Tacho().newWidthEdit.SetText("140");
        Tacho().newAspectEdit.SetText("80");
        Tacho().newRimEdit.SetText("17");
        Tacho().SpeedButton(100).clicked();  // 100 km/h
        ASSERT_TRUE(Tacho().keepButton.get_sensitive());
        shownRpm = Tacho().engineSpeedDisplay.Caption();
        shownGear = static_cast<int>(Tacho().gearSpin.Value());
        shownDrive = Tacho().finalDriveList.get_active_text();
        // The chooser speaks German; the record keeps the catalogue's words.
        EXPECT_EQ(shownDrive.rfind("Kardan ", 0), 0u) << shownDrive;
        Tacho().keepButton.clicked();
        Tacho().newRimEdit.SetText("000");
        EXPECT_FALSE(Tacho().keepButton.get_sensitive());
    });
    const auto kept = Program().Recorder().Open()->List({});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, record::Kind::Speedometer);
    ASSERT_TRUE(kept[0].speedometer);
    const auto& f = *kept[0].speedometer;
    const auto& m = *Program().SelectedModel();
    EXPECT_EQ(f.stockTyre, (speedometer::TyreSizeFigures{m.Rear_width, m.Rear_height, m.Rear_Rim}));
    EXPECT_EQ(f.newTyre, (speedometer::TyreSizeFigures{140, 80, 17}));
    EXPECT_DOUBLE_EQ(f.deviation, 2.44);
    ASSERT_TRUE(f.engineSpeed);
    EXPECT_EQ(std::to_string(*f.engineSpeed), platform::Trim(shownRpm));
    EXPECT_EQ(f.speed, 100);
    EXPECT_EQ(f.units, "km/h");
    EXPECT_EQ(f.gear, shownGear);
    EXPECT_EQ("Kardan" + f.finalDrive.substr(std::string("Shaft").size()), shownDrive);
    EXPECT_EQ(desktop->messages.back(), i18n::Text("record.kept"));
}
