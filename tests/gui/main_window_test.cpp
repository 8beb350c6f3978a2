/*
 * Drives the main window through its widgets and compares what it shows, stores and reports with
 * small data and settings files written for each test. InstallData and any settings file come
 * before Start, because the start-up step reads them and fills the lists from them. Checks then
 * read the widgets, the messages and links collected in desktop, or the settings file read back
 * after the close button has saved it. Child windows are modal, so work meant for an open one is
 * queued or handed over as a callable before the click.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "setup/SetupWindow.h"
#include "shell/MainWindow.h"
#include "shell/SettingsFile.h"
#include "speedometer/SpeedometerWindow.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/ChildProcess.h"

using MainWindowTest = GuiFixture;

TEST_F(MainWindowTest, FirstStartWithoutSettingsFile) {
    InstallData();
    Start();
    EXPECT_EQ(Main().get_title(), "TORVAN V1.0.0.0  by wren4");
    EXPECT_EQ(Main().languageList.ItemIndex(), 0);
    // With nothing stored, the defaults are the first language, the first model and volume 5.
    EXPECT_EQ(Main().modelList.get_active_row_number(), 0);
    EXPECT_EQ(Main().modelList.get_active_text(), Program().Catalogue().models[0].Name);
    EXPECT_DOUBLE_EQ(Tacho().volumeSlider.get_value(), 5.0);
    // The start-up timer is one-shot. Finding it off shows that its step has already run, so the
    // values above are its result and not the window's initial state.
    EXPECT_FALSE(Main().startTimer.Enabled());
    EXPECT_TRUE(desktop->messages.empty());
    EXPECT_FALSE(std::filesystem::exists(app.File("config/TORVAN.ini")));  // reading writes nothing
}

TEST_F(MainWindowTest, ModuleButtonsFollowTheValveCount) {
    const std::string models =
        "[1]\nName=Two 1000\nValve=2\n[2]\nName=Four 1100\nValve=4\nGear-1=4,16\nGear-2=2,91\n"
        "[3]\nName=K 75\nValve=3\nRear_width=130\nRear_height=80\nRear_Rim=17\n";
    InstallData(&models);
    Start();
    // The model is a list row counted from 0 while the sections count from 1, so row 2 is [3].
    // That entry has Valve=3: any count other than four is treated as two-valve, which keeps both
    // the engine and the throttle button off.
    const struct {
        int model;
        bool motronicAndTps;
        const char* valveText;
    } cases[] = {{0, false, "2 Ventil"}, {1, true, "4 Ventil"}, {2, false, "2 Ventil"}};
    for (const auto& c : cases) {
        Main().modelList.set_active(c.model);  // as the user's pick
        EXPECT_EQ(Main().engineButton.get_sensitive(), c.motronicAndTps) << c.model;
        EXPECT_EQ(Main().throttleButton.get_sensitive(), c.motronicAndTps) << c.model;
        EXPECT_TRUE(Main().speedometerButton.get_sensitive());
        EXPECT_TRUE(Main().absButton.get_sensitive());
        EXPECT_EQ(Main().valvesLabel.get_text(), c.valveText);
    }
    // The last pick, a two-valve "75": its head picture, and its tyre in the speedometer window.
    EXPECT_EQ(Main().headPicture.Current(), Main().headPictures.Get(2));
    OpenTacho([] {
        // The 17 inch rim is 43.18 cm and the two side walls add 2 * 130 mm * 0.80 = 20.8 cm,
        // together 63.98 cm. Times pi this gives the 201.00 cm below.
        EXPECT_EQ(Tacho().modelDiameterText.get_text(), "63.98 cm");
        EXPECT_EQ(Tacho().modelCircumferenceText.get_text(), "201.00 cm");
    });
}

TEST_F(MainWindowTest, ModelFillsTheSpeedometerControls) {
    const std::string models =
        "[1]\nName=Five\nGear-1=4,16\nGear-2=2,91\nGear-3=2,17\nGear-4=1,74\nGear-5=1.45\nFinal_Drive=2,750\n"
        "[2]\nName=Six\nGear-1=4,1\nGear-2=3\nGear-3=2\nGear-4=1,5\nGear-5=1,2\nGear-6=1\nFinal_Drive=Nowhere\n";
    InstallData(&models);
    Start();
    Main().modelList.set_active(0);
    // The model is picked while the speedometer window does not exist yet, so the values checked
    // next must come from the current selection when the window is made, not from a change it
    // could have listened to.
    EXPECT_FALSE(Program().Made(shell::Module::Tacho)) << "made before it was opened";
    OpenTacho([] {
        // Ratios are written with a decimal comma in the catalogue and shown with a point and
        // three decimals: "4,16" becomes "4.160".
        EXPECT_EQ(Tacho().gearRatioLabels[1].get_text(), "4.160");
        EXPECT_TRUE(Tacho().gearRatioLabels[4].get_visible());
        EXPECT_FALSE(Tacho().gearRatioLabels[5].get_visible());  // written with a point: no fifth gear
        EXPECT_FALSE(Tacho().gearCaptions[5].get_visible());
        EXPECT_FALSE(Tacho().gearCaptions[6].get_visible());
        // The upper limit stays at 5 although the fifth ratio was not accepted; the six-gear model
        // below raises it to 6.
        EXPECT_EQ(Tacho().gearSpin.Max(), 5);
        EXPECT_EQ(Tacho().gearDisplay.Caption(), "1");  // the gear display shows the chosen first gear
        // "2,750" appears only in the bracketed ratio of one entry
        const int j = Tacho().SelectedFinalDrive();
        // A result of -1 would turn into a huge index in the cast below. A failed ASSERT leaves
        // only this lambda, so the rest of the test still runs.
        ASSERT_GE(j, 0);
        EXPECT_NE(Tacho().FinalDriveTexts()[static_cast<std::size_t>(j)].find("[2,750]"), std::string::npos);
        // Leaves the gear on 3, so that the check for 1 after the next model shows a real reset.
        Tacho().gearSpin.SetValue(3);
    });
    Main().modelList.set_active(1);
    OpenTacho([] {
        EXPECT_EQ(Tacho().gearSpin.Max(), 6);
        EXPECT_EQ(Tacho().gearSpin.Value(), 1);
        EXPECT_EQ(Tacho().gearRatioLabels[6].get_text(), "1.000");
        // "Nowhere" matches no entry, so the choice falls back to the first one instead of keeping
        // the previous model's final drive.
        EXPECT_EQ(Tacho().SelectedFinalDrive(), 0);
    });
}

TEST_F(MainWindowTest, StoredChoicesAreRestoredAndOutOfRangeFallsBack) {
    InstallData();
    // Each value is bad in its own way. The eleven languages have indexes 0 to 10, so 12 selects
    // none (-1); model 99 lies past the catalogue and becomes row 0; "x" is no number and gives
    // the default volume 5.
    app.Write("config/TORVAN.ini", "[MAIN]\nLANGUAGE=12\nMODEL=99\nVOLUME=x\n");
    Start();
    EXPECT_EQ(Main().languageList.ItemIndex(), -1);
    EXPECT_EQ(Main().modelList.get_active_row_number(), 0);
    EXPECT_DOUBLE_EQ(Tacho().volumeSlider.get_value(), 5.0);
}

TEST_F(MainWindowTest, ClosingWritesSectionMainAndEndsTheProgram) {
    InstallData();
    // The [COM] section is not the main window's own. It is here to show that saving [MAIN] keeps
    // the other sections.
    app.Write("config/TORVAN.ini", "[COM]\nPORT=/dev/ttyUSB0\n[MAIN]\nLANGUAGE=0\n");
    Start();
    Main().languageList.SelectByUser(3);
    Main().modelList.set_active(2);
    OpenTacho([] { Tacho().volumeSlider.set_value(7.9); });
    Main().closeButton.clicked();
    EXPECT_TRUE(platform::Application->Terminated());
    EXPECT_FALSE(Main().get_visible());
    const shell::SettingsFile f(app.File("config/TORVAN.ini"));
    // The fallback -5 differs from every expected value, so a key that was never written fails the
    // check instead of passing by chance.
    EXPECT_EQ(f.ReadInteger("MAIN", "LANGUAGE", -5), 3);
    EXPECT_EQ(f.ReadInteger("MAIN", "MODEL", -5), 2);
    // The slider position is cut to a whole number, not rounded: 7.9 is stored as 7.
    EXPECT_EQ(f.ReadInteger("MAIN", "VOLUME", -5), 7);
    EXPECT_EQ(f.ReadString("COM", "PORT", ""), "/dev/ttyUSB0");
    EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(MainWindowTest, UnwritableSettingsAreShownOnceAndTheProgramStillEnds) {
    InstallData();
    Start();
    // Set up only after Start, so that the data files can still be written and the save on closing
    // is the write that fails. It stays in force until the test ends.
    const NoFileGrowth full;  // the disk is full, for root too
    Main().closeButton.clicked();
    EXPECT_TRUE(platform::Application->Terminated());
    // Must stop the test when it fails, since the next line reads element 0.
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_NE(desktop->messages[0].find(app.File("config/TORVAN.ini")), std::string::npos);
}

// Without a catalogue the window starts, says which file is missing, and
// keeps the stored model for when the file is back.
TEST_F(MainWindowTest, EmptyCatalogueStartsCleanlyAndSaysWhy) {
    const std::string none;
    InstallData(&none);
    app.Write("config/TORVAN.ini", "[MAIN]\nMODEL=3\n");
    Start();
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_NE(desktop->messages[0].find(app.File("config/TORVAN_MODELS.ini")), std::string::npos)
        << desktop->messages[0];
    EXPECT_EQ(Main().modelList.get_active_row_number(), -1);
    EXPECT_EQ(Main().valvesLabel.get_text(), "");
    EXPECT_FALSE(Main().speedometerButton.get_sensitive());
    EXPECT_FALSE(Main().engineButton.get_sensitive());
    EXPECT_FALSE(Main().throttleButton.get_sensitive());
    // The ABS button does not depend on a model, unlike the three buttons above.
    EXPECT_TRUE(Main().absButton.get_sensitive());
    EXPECT_EQ(Program().SelectedModel(), nullptr);
    Main().closeButton.clicked();
    // No row is selected at closing, yet the stored 3 survives: the list's -1 must not be written
    // over it.
    EXPECT_EQ(shell::SettingsFile(app.File("config/TORVAN.ini")).ReadInteger("MAIN", "MODEL", -9), 3);
}

TEST_F(MainWindowTest, MailLinkGreetsByLanguage) {
    InstallData();
    app.Write("config/TORVAN.ini", "[MAIN]\nSUPPORT_ADDRESS=help@workshop.example\n");
    Start();
    // Only language 0 gets the German greeting; the others tried, up to the last index 10, get the
    // English one.
    const struct {
        int language;
        const char* greeting;
    } cases[] = {{0, "Hallo Anselm, "}, {1, "Hello Anselm, "}, {9, "Hello Anselm, "}, {10, "Hello Anselm, "}};
    for (const auto& c : cases) {
        Main().languageList.SetItemIndex(c.language);
        Main().mailButton.clicked();
        ASSERT_FALSE(desktop->opened.empty());
        // The opened links pile up over the loop, so the newest one belongs to the current case.
        EXPECT_EQ(desktop->opened.back(),
                  std::string("mailto:help@workshop.example?subject=TORVAN&body=") + c.greeting);
    }
}

TEST_F(MainWindowTest, FlagIsDrawnAtTheChoosersOffset) {
    InstallData();
    Start();
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 173, 24);
    auto cr = Cairo::Context::create(surface);
    Main().DrawLanguageItem(cr, 0, platform::ItemRect{0, 0, 173, 24});
    // Cairo may hold back drawing, so it has to be flushed before the pixel memory is read
    // directly.
    surface->flush();
    auto pixel = [&](int x, int y) {
        // An RGB24 pixel takes four bytes, in the order blue, green, red, unused on a
        // little-endian machine. Rows are stepped by the stride, which may be larger than width *
        // 4.
        const unsigned char* p = surface->get_data() + y * surface->get_stride() + x * 4;
        return (static_cast<unsigned>(p[2]) << 16) | (static_cast<unsigned>(p[1]) << 8) | p[0];
    };
    // top = R.top + trunc((24 - 16) * 0.5) - 1 = 3: rows 3..18 hold the flag
    EXPECT_EQ(pixel(0, 2), 0xFFFFFFu);
    EXPECT_EQ(pixel(0, 3), 0xFF0000u);
    // Together with (0, 3) this is the opposite corner of the flag, so the two probes fix its size
    // at 16 by 16 pixels.
    EXPECT_EQ(pixel(15, 18), 0xFF0000u);
    EXPECT_EQ(pixel(15, 19), 0xFFFFFFu);
    EXPECT_EQ(pixel(16, 10), 0xFFFFFFu);  // text starts at 18
}

// The open list's current row keeps its highlight under flag and text, and
// all eleven languages are in view at once.
TEST_F(MainWindowTest, LanguageListShowsItsCurrentRowAndEveryLanguage) {
    InstallData();
    Start();
    EXPECT_EQ(Main().languageList.VisibleRows(), 11);
    // Packs the colour as 0xRRGGBB like the pixels read below. Adding 0.5 rounds to the nearest
    // step: 0.21 * 255 = 53.55 gives 54, where plain truncation would give 53.
    const auto highlight = (static_cast<unsigned>(platform::kListHighlight[0] * 255 + 0.5) << 16) |
                           (static_cast<unsigned>(platform::kListHighlight[1] * 255 + 0.5) << 8) |
                           static_cast<unsigned>(platform::kListHighlight[2] * 255 + 0.5);
    // The surface starts out in the highlight colour both times. An unselected row must therefore
    // paint its own white background, while a selected one must leave the colour in place.
    for (const bool selected : {false, true}) {
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, 173, 18);
        auto cr = Cairo::Context::create(surface);
        cr->set_source_rgb(platform::kListHighlight[0], platform::kListHighlight[1], platform::kListHighlight[2]);
        cr->paint();  // what the list paints under its current row
        Main().DrawLanguageItem(cr, 4, platform::ItemRect{0, 0, 173, 18, selected});
        surface->flush();
        // Samples x = 170, y = 9: halfway down the row and close to its right edge, well clear of
        // the flag, so that the background is what gets read.
        const unsigned char* p = surface->get_data() + 9 * surface->get_stride() + 170 * 4;
        const unsigned background = (static_cast<unsigned>(p[2]) << 16) | (static_cast<unsigned>(p[1]) << 8) | p[0];
        EXPECT_EQ(background, selected ? highlight : 0xFFFFFFu) << "selected=" << selected;
    }
}

TEST_F(MainWindowTest, ModuleWindowOpensModallyAndReturns) {
    InstallData();
    Start();
    // Queued before the click because the click does not return while the modal window is open;
    // the queued close is what ends it.
    loop->Post([] { Tacho().Close(); });
    Main().speedometerButton.clicked();
    EXPECT_FALSE(Tacho().get_visible());
    EXPECT_FALSE(Tacho().get_modal());
}

// A close before the start-up step has read the settings must not store the
// empty choices ("no language", "no model") over the user's.
TEST_F(MainWindowTest, CloseBeforeTheStartUpStepLeavesMainUnchanged) {
    InstallData();
    app.Write("config/TORVAN.ini", "[MAIN]\nLANGUAGE=3\nMODEL=2\nVOLUME=7\n");
    // Make and show are used instead of Start, which would carry on until the start-up step is
    // done.
    Make();
    Main().show();
    RunFor(50);  // shown, but the one-shot start-up step (100 ms) has not run
    Main().closeButton.clicked();
    EXPECT_TRUE(platform::Application->Terminated());
    // Runs well past the 100 ms at which the start-up step was due, so a step still firing after
    // the close would show up in the file or the messages.
    RunFor(200);
    const shell::SettingsFile f(app.File("config/TORVAN.ini"));
    EXPECT_EQ(f.ReadInteger("MAIN", "LANGUAGE", -5), 3);
    EXPECT_EQ(f.ReadInteger("MAIN", "MODEL", -5), 2);
    EXPECT_EQ(f.ReadInteger("MAIN", "VOLUME", -5), 7);
    EXPECT_TRUE(desktop->messages.empty());
}

// A settings file that is there but cannot be read (here a folder in its
// place, which even root cannot read as a file) is reported once, at start,
// and neither window's save replaces it.
TEST_F(MainWindowTest, UnreadableSettingsAreReportedOnceAndLeftAsTheyAre) {
    InstallData();
    // The inner folder serves as a marker: finding it at the end shows that the folder was neither
    // removed nor replaced.
    std::filesystem::create_directories(app.File("config/TORVAN.ini/keep"));
    Start();
    ASSERT_EQ(desktop->messages.size(), 1u);
    EXPECT_NE(desktop->messages[0].find(app.File("config/TORVAN.ini")), std::string::npos) << desktop->messages[0];
    // Closing the setup window and then the main window goes through both saves. The message count
    // must still be 1 afterwards, so neither may report the unreadable file again.
    loop->Post([] { SetupForm().Close(); });
    Main().setupButton.clicked();
    Main().closeButton.clicked();
    EXPECT_TRUE(platform::Application->Terminated());
    EXPECT_EQ(desktop->messages.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(app.File("config/TORVAN.ini/keep")));
}
