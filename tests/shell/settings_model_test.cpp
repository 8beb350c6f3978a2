/*
 * Exercises shell::Settings over a real ini file: what it reads, what it writes back and whom it
 * tells. The fixture records the model's messages in told and its change announcements in changes,
 * and the tests compare both with the file on disk. Main values are set first and reach the file
 * with SaveMain, which needs an earlier Read; setup values are written by SetSetup itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/Settings.h"
#include "shell/SettingsFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

// The owner's settings model over a real file, with what it says and
// announces recorded.
class SettingsModel : public ::testing::Test {
protected:
    std::string Path() const { return tmp.File("config/TORVAN.ini"); }
    // The model is built and its listener attached on the first call, so a test that writes its
    // file first has it in place before the model exists.
    shell::Settings& Model() {
        if (!model_) {
            model_ = std::make_unique<shell::Settings>(Path(), [this](const std::string& t) { told.push_back(t); });
            model_->Listen([this](shell::Settings::Change c) { changes.push_back(c); });
        }
        return *model_;
    }

    TempDir tmp;
    std::vector<std::string> told;
    std::vector<shell::Settings::Change> changes;

private:
    // Declared last and so destroyed first, while the vectors its callbacks write to still exist.
    std::unique_ptr<shell::Settings> model_;
};

using Change = shell::Settings::Change;

TEST_F(SettingsModel, ReadsEverySectionOnceAndWritesMainBackWithoutTouchingTheRest) {
    tmp.Write("config/TORVAN.ini",
              "; kept\n[MAIN]\nLANGUAGE=2\nMODEL=4\nVOLUME=3\nSUPPORT_ADDRESS= help@bench.example \n"
              "[COM]\nPORT=/dev/ttyUSB1\n[MOTRONIC]\nResetAbsLong=480000\n");
    Model().Read();
    EXPECT_EQ(Model().Language(), 2);
    EXPECT_EQ(Model().Model(), 4);
    EXPECT_EQ(Model().Volume(), 3);
    EXPECT_EQ(Model().SupportAddress(), "help@bench.example");
    EXPECT_EQ(Model().Setup().port, "/dev/ttyUSB1");
    EXPECT_TRUE(changes.empty());  // reading is not a change

    Model().SetLanguage(5);
    Model().SetVolume(7.9);
    Model().SetModel(4);  // the same value: nobody hears of it
    // Two announcements for three calls, in the order of the calls.
    EXPECT_EQ(changes, (std::vector<Change>{Change::Language, Change::Volume}));
    ASSERT_TRUE(Model().SaveMain());
    // A separate SettingsFile shows what reached the disk, not what the model holds in memory.
    const shell::SettingsFile f(Path());
    EXPECT_EQ(f.ReadInteger("MAIN", "LANGUAGE", -1), 5);
    EXPECT_EQ(f.ReadInteger("MAIN", "MODEL", -1), 4);
    // The volume is cut to a whole number, not rounded: 7.9 is stored as 7.
    EXPECT_EQ(f.ReadInteger("MAIN", "VOLUME", -1), 7);
    EXPECT_EQ(f.ReadString("COM", "PORT", ""), "/dev/ttyUSB1");
    EXPECT_EQ(f.ReadInteger("MOTRONIC", "ResetAbsLong", 0), 480000);
    EXPECT_TRUE(told.empty());
}

TEST_F(SettingsModel, NothingOfMainIsSavedBeforeItWasRead) {
    Model().SetLanguage(3);
    // Skipping the save counts as success, so the caller gets no failure to report.
    EXPECT_TRUE(Model().SaveMain());
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(SettingsModel, SetupValuesAreSavedAtOnceAndAnnouncedOnlyWhenChanged) {
    Model().Read();
    setup::SetupValues v = Model().Setup();
    Model().SetSetup(v);
    EXPECT_TRUE(changes.empty());
    v.expert = true;
    v.port = "/dev/ttyS0 = Serial";
    Model().SetSetup(v);
    // Two fields changed in one call make one announcement.
    EXPECT_EQ(changes, (std::vector<Change>{Change::Setup}));
    const shell::SettingsFile f(Path());
    EXPECT_TRUE(f.ReadBool("SYSTEM", "EXPERT", false));
    // Only the part before the equals sign is stored, without the blank in front of it.
    EXPECT_EQ(f.ReadString("COM", "PORT", ""), "/dev/ttyS0");
    // Edited by hand meanwhile: the next read sees it.
    tmp.Write("config/TORVAN.ini", "[SYSTEM]\nEXPERT=0\n");
    EXPECT_FALSE(Model().ReadSetup().expert);
}

TEST_F(SettingsModel, AFailedSaveIsSaidOncePerProblem) {
    tmp.Write("config/TORVAN.ini", "[MAIN]\nLANGUAGE=1\n");
    Model().Read();
    {
        // The limit holds only within this block, and both saves in it fail for the same reason.
        const NoFileGrowth full;  // the disk is full, for root too
        EXPECT_FALSE(Model().SaveMain());
        EXPECT_FALSE(Model().SaveMain());
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(Path()), std::string::npos);
}

}  // namespace
