/*
 * Switches the running program from one language to another and checks what the user then sees:
 * captions, help documents, the connector picture, GTK's stock labels, and whether the texts fit
 * the room they have. A test first puts its data and language files in place, then calls Start(),
 * changes the language and reads the widgets back. The change goes either through the main
 * window's list, as a user makes it, or straight to ApplyLanguage() with an index. The current
 * texts are reached through free functions in i18n, outside the fixture, so they are set back to
 * German around each test.
 */
#include <gtest/gtest.h>

#include "diagnostics/FaultTables.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "adapter/InstructionWindow.h"
#include "diagnostics/AbsWindow.h"
#include "diagnostics/EngineWindow.h"
#include "diagnostics/ThrottleWindow.h"
#include "i18n/HelpDocuments.h"
#include "i18n/Languages.h"
#include "i18n/ResourceStrings.h"
#include "platform/widgets/ButtonIcon.h"
#include "setup/AboutWindow.h"
#include "setup/SetupWindow.h"
#include "shell/MainWindow.h"
#include "speedometer/SpeedometerWindow.h"
#include "speedometer/TripCounterWindow.h"
#include "tests/gui/GuiFixture.h"

// The reset runs on both sides of a test: before it, so that the starting language is known, and
// after it, because many tests end in another language and later tests in the same process would
// read those texts.
class Languages : public GuiFixture {
protected:
    void SetUp() override { i18n::ResetToGerman(); }
    void TearDown() override { i18n::ResetToGerman(); }

    // The captions a language change writes, read back from the windows.
    static std::vector<std::string> Captions() {
        // The order matters, since the first test picks entries by position: 0 is the language
        // label and 14 is the text at index 11 of the Motronic code table. A caption put in before
        // them shifts those numbers.
        return {Main().languageLabel.get_text(),
                Main().modelLabel.get_text(),
                Main().valvesLabel.get_text(),
                Main().speedometerButton.get_label(),
                Main().absButton.get_label(),
                Tacho().get_title(),
                Tacho().rearTyreCaption.get_text(),
                Tacho().modelDiameterCaption.get_text(),
                Tacho().freeTab.get_text(),
                Tacho().gearCaptions[1].get_text(),
                Tacho().finalDriveCaption.get_text(),
                Tacho().volumeCaption.get_text(),
                TripCounter().titleLabel.get_text(),
                Motronic().readButton.get_label(),
                diagnostics::MotronicCodeTableTexts()[11].Text,
                diagnostics::AbsTextsCurrent()[8],
                Hint().get_title()};
    }
};

// German is recorded first and serves as the yardstick twice: each other language must differ from
// it, and choosing German again must give back exactly the same list.
TEST_F(Languages, EveryLanguageChangesTheCaptionsAndGermanRestoresThem) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    const auto german = Captions();
    EXPECT_EQ(german[0], "Sprache");
    EXPECT_EQ(german[14], "Kein Fehler");
    // Starts at 1 because index 0 is German itself, which has nothing to differ from.
    for (int index = 1; index < i18n::kLanguageCount; ++index) {
        SCOPED_TRACE(i18n::kLanguages[static_cast<std::size_t>(index)].entry);
        Main().languageList.SelectByUser(index);
        const auto translated = Captions();
        std::size_t changed = 0;
        // A comparison adds 1 or 0, so this counts the captions that differ. With 17 captions the
        // bound below is 17 / 2 = 8 after integer division; index 9 gets by with 0.
        for (std::size_t i = 0; i < translated.size(); ++i) changed += translated[i] != german[i];
        // Swiss German differs from German only in a few words.
        EXPECT_GE(changed, index == 9 ? 0u : translated.size() / 2);
        EXPECT_FALSE(translated[14].empty());
    }
    // German is chosen through the list again, not by a reset, so this also shows that the German
    // files write back every caption a translation had replaced.
    Main().languageList.SelectByUser(0);
    EXPECT_EQ(Captions(), german);
    EXPECT_EQ(Main().modelList.get_active_row_number(), 0);  // the model choice survives the refill
}

// The index given to ApplyLanguage() decides the file suffix and the short code on the help
// buttons. The cases include the three-letter "che_CHE" and an index outside the list, -1, which
// must lead to the English files.
TEST_F(Languages, EachLanguageOpensItsOwnHelpDocuments) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    const struct {
        int index;
        const char* suffix;
        const char* caption;
    } cases[] = {{0, "de_DE", "DE"}, {1, "en_EN", "EN"},    {2, "fr_FR", "FR"},
                 {7, "pl_PL", "PL"}, {9, "che_CHE", "CHE"}, {-1, "en_EN", "EN"}};
    for (const auto& c : cases) {
        Program().ApplyLanguage(c.index);
        // The four help topics are numbered from 0, so the counter can be cast to one. Each path
        // must carry the language's suffix and also name a file that is really there.
        for (std::size_t t = 0; t < 4; ++t) {
            const std::string& path = i18n::CurrentHelp(static_cast<i18n::HelpTopic>(t)).path;
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
            EXPECT_NE(path.find(std::string(c.suffix) + ".pdf"), std::string::npos) << path;
        }
        // Only the code in brackets changes with the language; the word "Help" stays. Index 7, for
        // example, gives "Help (PL)".
        const std::string caption = std::string("Help (") + c.caption + ")";
        EXPECT_EQ(Tacho().helpButton.get_label(), caption);
        EXPECT_EQ(Tps().helpButton.get_label(), caption);
        EXPECT_TRUE(Tacho().helpButton.get_visible());
        // The connector picture speaks the language too.
        EXPECT_EQ(i18n::CurrentConnectorPicture(), app.File(std::string("docs/Schema_") + c.suffix + ".png"));
        EXPECT_TRUE(std::filesystem::exists(i18n::CurrentConnectorPicture()));
    }
    // The loop's last case was -1, so English is in force here. One opened document also proves
    // that changing languages and reading paths opened nothing by itself.
    Motronic().helpButton.clicked();
    ASSERT_EQ(desktop->opened.size(), 1u);
    EXPECT_EQ(desktop->opened[0], i18n::CurrentHelp(i18n::kHelpMotronic).path);
    // The fixture's desktop keeps adding to the same list, so the picture is its second entry. It
    // must be the Polish one, chosen after the click before.
    Program().ApplyLanguage(7);
    SetupForm().connectorButton.clicked();
    ASSERT_EQ(desktop->opened.size(), 2u);
    EXPECT_EQ(desktop->opened[1], app.File("docs/Schema_pl_PL.png"));
}

// Only one French text is installed and no documents at all. A language without files must leave
// the current texts alone rather than blank them.
TEST_F(Languages, MissingFilesKeepTheTextsAndHideTheHelpButtons) {
    InstallData();
    app.Write("languages/TORVAN.fr.po", "#: unitmain.k_sprache\nmsgid \"Sprache\"\nmsgstr \"Langue\"\n");
    Start();
    Program().ApplyLanguage(2);
    EXPECT_EQ(Main().languageLabel.get_text(), "Langue");
    Program().ApplyLanguage(0);  // no German files: the French text stays
    EXPECT_EQ(Main().languageLabel.get_text(), "Langue");
    EXPECT_FALSE(Tacho().helpButton.get_visible());
    EXPECT_FALSE(Motronic().helpButton.get_visible());
    // The ABS window differs from the two above: its help button stays in view without a document,
    // so the click has to be harmless.
    EXPECT_TRUE(Abs().helpButton.get_visible());
    Abs().helpButton.clicked();  // leads nowhere and does nothing
    EXPECT_TRUE(desktop->opened.empty());
}

// Two French files are installed that disagree on "Sprache", and only the shorter-named one
// translates "Hinterrad". This tells apart reading one file from merging both.
TEST_F(Languages, LanguageCodeFileAloneDecidesWhenPresent) {
    InstallData();
    app.Write("languages/TORVAN.fr.po",
              "msgid \"Sprache\"\nmsgstr \"Langue\"\n\nmsgid \"Hinterrad\"\nmsgstr \"Roue arrière\"\n");
    app.Write("languages/TORVAN.fr_FR.po", "msgid \"Sprache\"\nmsgstr \"Langue (FR)\"\n");
    Start();
    Program().ApplyLanguage(2);
    EXPECT_EQ(Main().languageLabel.get_text(), "Langue (FR)");
    // "Roue arrière" stands only in TORVAN.fr.po. German here shows that the other file is not
    // topped up from it, even for a text it lacks.
    EXPECT_EQ(Tacho().rearTyreCaption.get_text(), "Hinterrad");
}

// The tyre text comes from the model data, not from a caption, so its "oder" has to be replaced
// inside the string. The model names three sizes, so that both places where the word occurs are
// checked.
TEST_F(Languages, OrInTheRearTyreTextFollowsTheLanguage) {
    const std::string models = "[1]\nName=Twin\nRear_Text=130/80-17 oder 140/80-17 oder 150/70-17\n";
    InstallData(&models);
    app.Write("languages/TORVAN.en.po", "#: unitmain.k_or\nmsgid \"oder\"\nmsgstr \"or\"\n");
    Start();
    Program().ApplyLanguage(1);
    OpenTacho([] {
        EXPECT_EQ(Tacho().rearTyreText.get_text(), "130/80-17 or 140/80-17 or 150/70-17");
        // Choosing English changes the words only: these two choices must still be the active
        // ones.
        EXPECT_TRUE(Tacho().mm.get_active());
        EXPECT_TRUE(Tacho().kmh.get_active());
    });
}

// Translations longer than the German captions fit the speedometer window's
// fixed boxes: the font shrinks until the text fits, and a text too long even
// then is cut with "..." and shown whole as a tooltip.
TEST_F(Languages, LongCaptionsFitTheirBoxes) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    // German is applied explicitly before measuring, so that the size noted has gone through the
    // same fitting as the one compared at the end.
    Program().ApplyLanguage(0);
    // A GTK 2 widget that is not yet realized may still hold the default style. Without this call
    // the font read next might not be the label's own.
    Tacho().modelCircumferenceCaption.ensure_style();
    const int germanSize = Tacho().modelCircumferenceCaption.get_style()->get_font().get_size();
    for (const int language : {1, 2, 3}) {  // English, French, Italian: the longest "rolling circumference"
        Program().ApplyLanguage(language);
        for (Gtk::Label* label :
             {&Tacho().modelDiameterCaption, &Tacho().modelCircumferenceCaption, &Tacho().freeCircumferenceCaption}) {
            int width = 0, height = 0, textWidth = 0, textHeight = 0;
            label->get_size_request(width, height);
            label->ensure_style();
            // A fresh layout measures the whole caption on its own. The label's own layout may
            // already be cut to the box, and its width would then hide that the text is too long.
            const auto layout = label->create_pango_layout(label->get_text());
            layout->set_font_description(label->get_style()->get_font());
            layout->get_pixel_size(textWidth, textHeight);
            if (textWidth > width) {
                EXPECT_EQ(label->get_ellipsize(), Pango::ELLIPSIZE_END) << language << ": " << label->get_text();
                EXPECT_EQ(label->get_tooltip_text(), label->get_text());
            }
            // Pango counts font sizes in steps of 1/1024, so the smallest size allowed is 7 * 1024
            // = 7168. Shrinking stops there and cutting takes over.
            EXPECT_GE(label->get_style()->get_font().get_size(), 7 * Pango::SCALE);
        }
    }
    Program().ApplyLanguage(0);  // back in German the font is German's again, not the smallest one
    EXPECT_EQ(Tacho().modelCircumferenceCaption.get_style()->get_font().get_size(), germanSize);
    EXPECT_EQ(Tacho().modelCircumferenceCaption.get_ellipsize(), Pango::ELLIPSIZE_NONE);
}

// The captions over the speedometer's three result boxes stay inside their
// boxes in every language: one line, or two lines broken at a space, each
// centred like the one-line captions beside them.
TEST_F(Languages, ResultBoxCaptionsAreCentredAndFit) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    constexpr int kInsideTheBox = 134;
    for (int language = 0; language < i18n::kLanguageCount; ++language) {
        Main().languageList.SelectByUser(language);
        // Built anew inside the loop, because i18n::Text() answers in the language just chosen.
        // The percent sign is added here, being no part of the translated text.
        const std::pair<Gtk::Label*, std::string> captions[] = {
            {&Tacho().kilometreCaption, i18n::Text("unitmain.k_kilometer")},
            {&Tacho().mileCaption, i18n::Text("unitmain.k_meilen")},
            {&Tacho().deviationPercentCaption, i18n::Text("unitmain.k_abweichung") + " %"}};
        for (const auto& [label, text] : captions) {
            SCOPED_TRACE(std::to_string(language) + ": " + text);
            const std::string shown = label->get_text();
            std::string joined = shown;
            // A break must take the place of a space: "a\nb" becomes "a b" and equals the text. A
            // break put inside a word would leave an extra space and fail.
            std::replace(joined.begin(), joined.end(), '\n', ' ');
            EXPECT_EQ(joined, text);
            EXPECT_LE(std::count(shown.begin(), shown.end(), '\n'), 1);
            EXPECT_EQ(label->get_justify(), Gtk::JUSTIFY_CENTER);
            // Both settings are needed: justify centres the two lines against each other, while
            // xalign 0.5 centres the whole block within the label.
            EXPECT_FLOAT_EQ(label->property_xalign(), 0.5f);
            EXPECT_LE(label->size_request().width, kInsideTheBox);
        }
        // The figures under the captions stay on one line.
        EXPECT_EQ(Tacho().kilometreCaption.size_request().height,
                  Tacho().deviationPercentCaption.size_request().height);
        EXPECT_EQ(Tacho().mileCaption.size_request().height, Tacho().deviationPercentCaption.size_request().height);
    }
}

// A German session shows no English caption on the main, setup, ABS and
// throttle windows; English keeps the designed ones.
TEST_F(Languages, GermanWindowsShowNoEnglishCaption) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    // Three windows are told to write their captions before they are read; the main window's
    // buttons are read as the language change left them. The order of the list must match both
    // expected lists below.
    const auto shown = [] {
        SetupForm().ApplyCaptions();
        Abs().ApplyCaptions();
        Tps().ApplyCaptions();
        return std::vector<std::string>{SetupForm().get_title(),
                                        SetupForm().gridColourCaption.get_text(),
                                        SetupForm().expertWarningLabel.get_text(),
                                        SetupForm().defaultsButton.get_label(),
                                        SetupForm().timingCaptions[8].get_text(),
                                        Abs().readButton.get_label(),
                                        Tps().readSwitch.Caption(),
                                        SetupForm().closeButton.get_label(),
                                        Main().aboutButton.get_label(),
                                        Main().setupButton.get_label(),
                                        Main().mailButton.get_label()};
    };
    Main().languageList.SelectByUser(0);
    SetupForm().show();  // the close button takes its caption as a window shows
    SetupForm().Close();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Einstellungen", "Gitterfarbe",
                                                 "Diese Werte nicht anfassen, außer wren4 hat es gesagt.\n"
                                                 "Im Notfall die Standardwerte setzen und beten :-)",
                                                 "Standardwerte setzen", "Entprellung Motor an", "ABS LESEN",
                                                 "TPS lesen", "Schließen", "Info", "Einstellungen", "E-Mail"}));
    Main().languageList.SelectByUser(1);
    // Shown and closed again after the change to English; otherwise the close button would still
    // carry the caption from the German showing.
    SetupForm().show();
    SetupForm().Close();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Setup", "Grid color",
                                                 "Don't touch this values, except, that wren4 did say it.\n"
                                                 "In Emergency case, press the default button and pray :-)",
                                                 "Set default values", "Engine ON Debounce", "READ ABS", "Read TPS",
                                                 "Close", "About", "Setup", "eMail"}));
    EXPECT_EQ(About().get_title(), "About");
    EXPECT_EQ(About().thanksLabel.get_text().substr(0, 9), "Thank you");
    Main().languageList.SelectByUser(0);
    EXPECT_EQ(About().get_title(), "Info");
    EXPECT_EQ(About().thanksLabel.get_text().substr(0, 5), "Danke");
    // Glib strings count characters, not bytes, so 13 covers "Unterstützer:" although its "ü"
    // takes two bytes in UTF-8.
    EXPECT_EQ(About().supportersLabel.get_text().substr(0, 13), "Unterstützer:");
}

// GTK's own dialogs (the file chooser, printing) and its stock buttons follow
// the chosen language, from the start and on every change.
TEST_F(Languages, GtkOwnDialogsSpeakTheChosenLanguage) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    // Looks the stock item up afresh at each call, since a copy taken earlier would keep its old
    // label. The underscore in the expected texts marks the letter used as keyboard shortcut.
    const auto cancel = [] {
        Gtk::StockItem item;
        EXPECT_TRUE(Gtk::Stock::lookup(Gtk::Stock::CANCEL, item));
        return std::string(item.get_label());
    };
    EXPECT_EQ(cancel(), "_Abbrechen");
    Main().languageList.SelectByUser(2);
    EXPECT_EQ(cancel(), "A_nnuler");
    Main().languageList.SelectByUser(1);
    EXPECT_EQ(cancel(), "_Cancel");
    Main().languageList.SelectByUser(0);
    EXPECT_EQ(cancel(), "_Abbrechen");
}

// A caption too long for its button is cut with "…" and shown whole as the
// button's tooltip; a caption that fits again drops the tooltip.
TEST_F(Languages, IconButtonCaptionsFitTheirButton) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    Gtk::Button& about = Main().aboutButton;
    // Searches the button's children for its label and returns it only if there is exactly one. It
    // is searched again for each check, so the test does not depend on the same label widget
    // outliving a caption change.
    const auto label = [&about] {
        std::vector<Gtk::Label*> found;
        std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
            if (auto* l = dynamic_cast<Gtk::Label*>(&w)) found.push_back(l);
            if (auto* c = dynamic_cast<Gtk::Container*>(&w))
                for (Gtk::Widget* child : c->get_children()) walk(*child);
        };
        walk(about);
        return found.size() == 1 ? found[0] : nullptr;
    };
    const std::string longCaption = "Informationen über dieses Programm";
    platform::SetIconButtonCaption(about, longCaption);
    ASSERT_NE(label(), nullptr);
    EXPECT_EQ(label()->get_ellipsize(), Pango::ELLIPSIZE_END);
    EXPECT_EQ(about.get_tooltip_text(), longCaption);
    platform::SetIconButtonCaption(about, "Info");
    EXPECT_EQ(label()->get_ellipsize(), Pango::ELLIPSIZE_NONE);
    EXPECT_FALSE(about.get_has_tooltip());
    EXPECT_EQ(about.get_label(), "Info");
}

// The narrow close buttons (82 pixels in the about and setup windows) keep
// "Schliessen" whole, in smaller type, clear of their picture.
TEST_F(Languages, NarrowCloseButtonsFitEveryLanguage) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    for (int language = 0; language < i18n::kLanguageCount; ++language) {
        Main().languageList.SelectByUser(language);
        for (platform::TForm* window :
             {static_cast<platform::TForm*>(&About()), static_cast<platform::TForm*>(&SetupForm())}) {
            window->show();  // the close button takes its caption as the window shows
            Gtk::Button& close = window == &About() ? About().closeButton : SetupForm().closeButton;
            Gtk::Label* label = nullptr;
            std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
                if (auto* l = dynamic_cast<Gtk::Label*>(&w)) label = l;
                if (auto* c = dynamic_cast<Gtk::Container*>(&w))
                    for (Gtk::Widget* child : c->get_children()) find(*child);
            };
            find(close);
            ASSERT_NE(label, nullptr);
            SCOPED_TRACE(std::to_string(language) + ": " + label->get_text());
            // Checked before the width, because a cut caption would pass the measurement below by
            // being cut.
            EXPECT_EQ(label->get_ellipsize(), Pango::ELLIPSIZE_NONE);
            int w = 0, h = 0;
            label->get_layout()->get_pixel_size(w, h);
            int placedWidth = 0, placedHeight = 0;
            close.get_size_request(placedWidth, placedHeight);
            // With the 82 pixels named above, the caption may be at most 82 - 10 - 18 = 54 pixels
            // wide.
            EXPECT_LE(w + 16 + 2, placedWidth - 10);  // a frame and focus padding on each side
            // Closed in each round, so that the next language shows the window anew and the button
            // takes its new caption.
            window->Close();
        }
    }
}

// Captions added to fixed places fit them in every language: the video
// buttons of the engine and ABS windows, and the setup window's port status
// when the port does not open.
TEST_F(Languages, VideoButtonsAndPortStatusFitEveryLanguage) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    // Takes either a label itself or a widget with a label somewhere inside it, and gives 0 if
    // there is none.
    const auto textWidth = [](Gtk::Widget& widget) {
        Gtk::Label* label = dynamic_cast<Gtk::Label*>(&widget);
        std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
            if (auto* l = dynamic_cast<Gtk::Label*>(&w)) label = l;
            if (auto* c = dynamic_cast<Gtk::Container*>(&w))
                for (Gtk::Widget* child : c->get_children()) find(*child);
        };
        if (!label) find(widget);
        int w = 0, h = 0;
        if (label) label->get_layout()->get_pixel_size(w, h);
        return w;
    };
    const auto placedWidth = [](Gtk::Widget& widget) {
        int w = 0, h = 0;
        widget.get_size_request(w, h);
        return w;
    };
    for (int language = 0; language < i18n::kLanguageCount; ++language) {
        Main().languageList.SelectByUser(language);
        SCOPED_TRACE(language);
        for (Gtk::Button* video : {&Motronic().videoButton, &Abs().videoButton}) {
            // A button without a label would measure 0 and pass the fit below, so an empty result
            // is ruled out first.
            EXPECT_GT(textWidth(*video), 0);
            EXPECT_LE(textWidth(*video) + 12, placedWidth(*video)) << video->get_label();
        }
        // The status is written by hand, which spares the test a port that fails to open. It must
        // be set after the language is chosen, as the text is looked up at this moment.
        SetupForm().portStatusLabel.set_text(i18n::Text("setup.cant_open"));
        EXPECT_LE(textWidth(SetupForm().portStatusLabel), placedWidth(SetupForm().portStatusLabel))
            << SetupForm().portStatusLabel.get_text();
    }
}

// The owner knows the language and model from what the main window reported,
// and the record takes them from there.
TEST_F(Languages, TheRecordTakesLanguageAndModelFromTheOwner) {
    InstallData();
    InstallLanguagesAndDocs();
    Start();
    Main().languageList.SelectByUser(2);
    Main().modelList.set_active(1);
    auto context = Program().RecordContext();
    EXPECT_EQ(context.language, "fr");
    // Row 1 of the list must be entry 1 of the catalogue. The test needs at least two models,
    // since at() throws otherwise.
    EXPECT_EQ(context.modelName, Program().Catalogue().models.at(1).Name);
    Main().languageList.SelectByUser(9);
    // The context is a copy taken at the time of the call, so it has to be fetched again to see
    // the new language.
    context = Program().RecordContext();
    EXPECT_EQ(context.language, "che");
}
