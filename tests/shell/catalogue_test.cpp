/*
 * Checks how the model and final drive catalogues turn from ini text into lists, and what the
 * shell derives from them: wheel sizes, pictures, preselected entries, warnings about figures and
 * which modules open. The fixture's tests write ini text into a temporary folder and load it from
 * there, so reading and parsing are covered together. List order matters, since SelectStoredModel
 * and PreselectFinalDrive answer with positions in a list, not with section numbers. One test
 * reads the shipped catalogue instead.
 */
#include <gtest/gtest.h>

#include "platform/util/SafeText.h"
#include "shell/ModelCatalogue.h"
#include "shell/Modules.h"
#include "tests/support/TempDir.h"

using namespace shell;
using namespace speedometer;

class CatalogueFiles : public ::testing::Test {
protected:
    // The list is returned by value, so it stays usable when a later call in the same test writes
    // the same path again.
    std::vector<TModel> Models(const std::string& text) {
        tmp.Write("config/TORVAN_MODELS.ini", text);
        return LoadModels(tmp.File("config/TORVAN_MODELS.ini"));
    }
    TempDir tmp;
};

TEST_F(CatalogueFiles, SectionsInNumberOrderWithGapsOnlyOneToFifty) {
    // Of seven sections three survive: 0 and 51 are out of range, abc is no number and the name in
    // 5 is only blanks. The rest come out as 1, 3, 7 although 7 stands first in the file.
    const auto models = Models(
        "[7]\nName=Seven\n[0]\nName=Zero\n[3]\nName=  Three \t\n[51]\nName=Fifty-one\n"
        "[1]\nName=One\n[5]\nName=   \n[abc]\nName=Letters\n");
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0].Name, "One");
    EXPECT_EQ(models[1].Name, "Three");
    EXPECT_EQ(models[2].Name, "Seven");
    EXPECT_EQ(SelectStoredModel(2, models.size()), 2);  // MODEL 2 is section 7
}

// Names go straight into lists and labels: a runaway or broken one arrives
// bounded and as valid UTF-8.
TEST_F(CatalogueFiles, HugeOrBrokenNamesArriveBoundedAndValid) {
    const auto models = Models("[1]\nName=" + std::string(10'000'000, 'N') +
                               "\nRear_Text=130\xff/80\nFinal_Drive=" + std::string(1'000'000, 'F') + "\n");
    ASSERT_EQ(models.size(), 1u);
    // Exact equality also shows that the cut adds no ellipsis or other mark.
    EXPECT_EQ(models[0].Name, std::string(platform::kMaxShownChars, 'N'));
    // The byte 0xFF cannot occur in UTF-8; it becomes U+FFFD, three bytes long, and the text
    // around it stays.
    EXPECT_EQ(models[0].Rear_Text, "130\xEF\xBF\xBD/80");
    EXPECT_EQ(models[0].Final_Drive.size(), platform::kMaxShownChars);
}

TEST_F(CatalogueFiles, FieldsDefaultsAndCommaDecimals) {
    const auto models = Models(
        "[1]\nName=M\nRear_Text=130/80-17 oder 140/80-17\nRear_Rim=17\nRear_height=80\nRear_width=130\n"
        "Valve=4\nGear-1=4,16\nGear-2=3\nGear-5=2.1\nGear-6=x\nFinal_Drive= Shaft 2,750 \nFinal_Ratio=2.75\n"
        "[2]\nName=Defaults\nRear_Rim=17abc\n");
    ASSERT_EQ(models.size(), 2u);
    const TModel& m = models[0];
    EXPECT_EQ(m.Rear_Text, "130/80-17 oder 140/80-17");
    EXPECT_EQ(m.Valve, 4);
    EXPECT_DOUBLE_EQ(m.Gear[1], 4.16);
    EXPECT_DOUBLE_EQ(m.Gear[2], 3.0);
    EXPECT_EQ(m.Gear[5], 0.0);  // a point is not the catalogue's separator
    EXPECT_EQ(m.Gear[6], 0.0);
    // This number has a point too, but an unusable ratio falls back to 1.0 where an unusable gear
    // falls back to 0.
    EXPECT_EQ(m.Final_Ratio, 1.0);
    // A 17 inch rim is 43.18 cm; two sidewalls of 80 % of 130 mm add 20.8 cm.
    EXPECT_NEAR(m.Diameter, 63.98, 1e-9);
    // Pi is taken as 3.1416; at this tolerance a more exact pi would fail, being off by about
    // 0.0005 cm.
    EXPECT_NEAR(m.Circumference, 639.8 * 3.1416 / 10, 1e-9);  // 201.00 cm
    // With gear 6 at 0 the chooser ends at 5, even though gear 5 is 0 here as well.
    EXPECT_EQ(GearChooserMax(m), 5);
    const TModel& d = models[1];
    // Trailing letters void the whole number: 17abc is not read as 17.
    EXPECT_EQ(d.Rear_Rim, 0);
    EXPECT_EQ(d.Valve, 2);
    EXPECT_EQ(d.Diameter, 0.0);
}

TEST(ModelPictures, ValvesAndSeventyFive) {
    // Four valves win over the name: Model 75 with 4 valves gives picture 1. Classic 750 with 3
    // valves gives 2, and Tourer with 0 valves gives 0.
    const struct {
        const char* name;
        int valve;
        int head;
        bool fourValve;
    } cases[] = {
        {"R 1100 RS", 4, 1, true},    {"K 75 S", 2, 2, false}, {"R 1075", 2, 2, false},
        {"Classic 750", 3, 2, false}, {"Tourer", 0, 0, false}, {"Model 75", 4, 1, true},
    };
    for (const auto& c : cases) {
        TModel m;
        m.Name = c.name;
        m.Valve = c.valve;
        EXPECT_EQ(CylinderHeadPicture(m), c.head) << c.name;
        EXPECT_EQ(IsFourValve(m), c.fourValve) << c.name;
    }
}

TEST_F(CatalogueFiles, FinalDrivesFormattedWithCommaAndPreselectedByContainment) {
    tmp.Write("config/FINAL_DRIVE.ini",
              "[2]\nFinal_Drive=  Long \nFinal_Ratio=2,75\n[1]\nFinal_Drive=Short\nFinal_Ratio=3,2\n"
              "[4]\nFinal_Drive=\n[9]\nFinal_Drive=Point\nFinal_Ratio=2.9\n");
    // Section 4 has an empty name and drops out, leaving 1, 2 and 9 in number order.
    const auto drives = LoadFinalDrives(tmp.File("config/FINAL_DRIVE.ini"));
    ASSERT_EQ(drives.size(), 3u);
    std::vector<std::string> texts;
    for (const auto& d : drives) texts.push_back(FinalDriveEntryText(d));
    EXPECT_EQ(texts, (std::vector<std::string>{"Short [3,200]", "Long [2,750]", "Point [1,000]"}));

    // The search covers the formatted text, ratio included, so 750 finds Long [2,750]. No match
    // gives 0, the same answer as a match on the first entry.
    const struct {
        const char* finalDrive;
        int selected;
    } cases[] = {{"Long", 1}, {"Point", 2}, {"750", 1} /* only inside the ratio */, {"Nowhere", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(PreselectFinalDrive(texts, c.finalDrive), c.selected) << c.finalDrive;
    // An empty list answers 0 as well, so a caller must know there are entries before indexing
    // with the result.
    EXPECT_EQ(PreselectFinalDrive({}, "Long"), 0);
}

// The kind of drive leads the catalogue's text in English; only that word is
// put in the user's language, only where it stands alone.
TEST(FinalDriveWords, OnlyALeadingKindWordIsReplaced) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {{"Shaft 2,620 [2,620]", "Kardan 2,620 [2,620]"},
                 {"Chain 2,940 [2,940]", "Kette 2,940 [2,940]"},
                 {"Shaft", "Kardan"},
                 {"Shafty 2,6 [2,600]", "Shafty 2,6 [2,600]"},
                 {"Long Shaft [2,750]", "Long Shaft [2,750]"},
                 {"shaft 2,6 [2,600]", "shaft 2,6 [2,600]"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(FinalDriveInWords(c.text, "Kardan", "Kette"), c.shown) << c.text;
}

TEST_F(CatalogueFiles, MissingOrBrokenFilesAreEmpty) {
    EXPECT_TRUE(LoadModels(tmp.File("config/none.ini")).empty());
    static const char garbage[] = "\x00\xff[[[\n=\n[1\nName";
    // The length is passed because the first byte is NUL: built from the pointer alone, the string
    // would be empty. The 1 taken off is the literal's own terminator.
    EXPECT_TRUE(Models(std::string(garbage, sizeof garbage - 1)).empty());
    EXPECT_EQ(SelectStoredModel(-1, 0), 0);
    EXPECT_EQ(SelectStoredModel(5, 3), 0);
    EXPECT_EQ(SelectStoredModel(-1, 3), 0);
}

TEST(ShippedCatalogue, FifteenModelsWhoseFinalDrivesExist) {
    const char* data = TORVAN_TEST_DATA;
    const auto models = LoadModels(std::string(data) + "/config/TORVAN_MODELS.ini");
    const auto drives = LoadFinalDrives(std::string(data) + "/config/FINAL_DRIVE.ini");
    ASSERT_EQ(models.size(), 15u);
    // Also guards the indexing of texts below, which needs at least one entry.
    ASSERT_GE(drives.size(), 6u);
    std::vector<std::string> texts;
    for (const auto& d : drives) texts.push_back(FinalDriveEntryText(d));
    for (const auto& m : models) {
        EXPECT_GT(m.Circumference, 150.0) << m.Name;
        EXPECT_NE(m.Gear[5], 0.0) << m.Name;
        const auto k = static_cast<std::size_t>(PreselectFinalDrive(texts, m.Final_Drive));
        // Position 0 may mean that nothing matched, so the chosen text itself is searched for the
        // drive's name.
        EXPECT_NE(texts[k].find(m.Final_Drive), std::string::npos) << m.Name;
    }
}

// Figures no motorcycle has are named, model by model; figures not given
// (0) and sound ones are not.
TEST_F(CatalogueFiles, ImplausibleFiguresAreNamed) {
    const auto models = Models(
        "[1]\nName=Sound\nRear_Rim=17\nRear_height=80\nRear_width=130\nGear-1=4,16\nFinal_Ratio=2,75\n"
        "[2]\nName=Not given\n"
        "[3]\nName=Wrong\nRear_Rim=17\nRear_height=80\nRear_width=-140\nGear-2=-3\nFinal_Ratio=0\n"
        "[4]\nName=Absurd\nRear_Rim=9999\nRear_width=130\nRear_height=70\n");
    const std::vector<TFinalDrive> drives = {{"Shaft 2,750", 2.75}, {"Broken", -1}};
    // Findings on models come first, then those on drives. A ratio written as 0 is named, while a
    // tyre size or gear left at 0 is not.
    EXPECT_EQ(ImplausibleFigures(models, drives),
              (std::vector<std::string>{"Wrong: Rear_width=-140, Gear-2=-3.000, Final_Ratio=0.000",
                                        "Absurd: Rear_Rim=9999", "Broken: Final_Ratio=-1.000"}));
    EXPECT_TRUE(ImplausibleFigures(Models("[1]\nName=Sound\nRear_width=130\n"), {}).empty());
}

// What each module needs decides whether its button can be pressed: no model,
// a two-valve model, a four-valve one.
TEST(ModuleTable, EachModuleOpensOnlyWithWhatItNeeds) {
    using shell::Module;
    shell::TModel twoValve, fourValve;
    twoValve.Valve = 2;
    fourValve.Valve = 4;
    const struct {
        Module module;
        bool none, two, four;
    } cases[] = {
        {Module::Tacho, false, true, true},    {Module::Motronic, false, false, true}, {Module::Abs, true, true, true},
        {Module::Tps, false, false, true},     {Module::Setup, true, true, true},      {Module::About, true, true, true},
        {Module::History, true, true, true},
    };
    // A module added to the table without a row here stops the test at this point.
    ASSERT_EQ(std::size(cases), shell::kModules.size());
    for (const auto& c : cases) {
        const shell::ModuleRow& row = shell::ModuleInfo(c.module);
        EXPECT_EQ(row.module, c.module);
        EXPECT_EQ(shell::ModuleAvailable(row, nullptr), c.none) << row.designedCaption;
        EXPECT_EQ(shell::ModuleAvailable(row, &twoValve), c.two) << row.designedCaption;
        EXPECT_EQ(shell::ModuleAvailable(row, &fourValve), c.four) << row.designedCaption;
    }
}
