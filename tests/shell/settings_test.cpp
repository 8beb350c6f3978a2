#include <gtest/gtest.h>

#include "platform/util/UserFolders.h"
#include "setup/PortScan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "shell/SettingsFile.h"
#include "shell/SettingsSchema.h"
#include "diagnostics/Timings.h"
#include "i18n/ResourceStrings.h"
#include "record/EntryText.h"
#include "record/SqliteStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

using shell::SettingsFile;

class Settings : public ::testing::Test {
protected:
    std::string Path() const { return tmp.File("config/TORVAN.ini"); }
    TempDir tmp;
};

TEST_F(Settings, TypedReadsFallBackToDefaults) {
    tmp.Write("config/TORVAN.ini",
              "[main]\nlanguage=3\nvolume=12abc\nmodel=\n"
              "[system]\nexpert=yes\n[Other]\nA=1x\nB=true\nC= 1\nD=0\nE=\n");
    const SettingsFile f(Path());
    const struct {
        const char* section;
        const char* key;
        int expected;
    } ints[] = {
        {"MAIN", "LANGUAGE", 3},  // names ignore case
        {"MAIN", "VOLUME", 5},    // not an integer
        {"MAIN", "MODEL", 0},     // empty
        {"MAIN", "MISSING", 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(f.ReadInteger(c.section, c.key, c.key == std::string("VOLUME") ? 5 : 0), c.expected) << c.key;

    const struct {
        const char* key;
        bool def;
        bool expected;
    } bools[] = {
        {"A", false, true},                      // starts with "1"
        {"B", false, false},                     // the word true is not "1"
        {"C", false, true},                      // surrounding blanks are not part of the value
        {"D", true, false},  {"E", true, true},  // empty: the default
        {"F", true, true},                       // missing: the default
    };
    for (const auto& c : bools) EXPECT_EQ(f.ReadBool("Other", c.key, c.def), c.expected) << c.key;
    EXPECT_FALSE(f.ReadBool("SYSTEM", "EXPERT", false));
}

// A switch of our own, written by hand, reads as a person means it; a word
// it does not know keeps the default.
TEST_F(Settings, SwitchesReadTheWordsPeopleWrite) {
    tmp.Write("config/TORVAN.ini", "[SYSTEM]\nA=yes\nB=True\nC= on \nD=1\nE=no\nF=FALSE\nG=off\nH=0\nI=maybe\nJ=\n");
    const SettingsFile f(Path());
    for (const char* key : {"A", "B", "C", "D"}) EXPECT_TRUE(f.ReadSwitch("SYSTEM", key, false)) << key;
    for (const char* key : {"E", "F", "G", "H"}) EXPECT_FALSE(f.ReadSwitch("SYSTEM", key, true)) << key;
    for (const char* key : {"I", "J", "K"}) {
        EXPECT_TRUE(f.ReadSwitch("SYSTEM", key, true)) << key;
        EXPECT_FALSE(f.ReadSwitch("SYSTEM", key, false)) << key;
    }
}

TEST_F(Settings, MissingFileGivesEveryDefault) {
    const SettingsFile f(Path());
    const auto main = shell::ReadMainSettings(f, [](const char*) -> const char* { return nullptr; });
    EXPECT_EQ(main.language, 1);  // no locale to follow: English
    EXPECT_EQ(main.model, 0);
    EXPECT_EQ(main.volume, 5);
    const auto setup = shell::ReadSetupValues(f);
    EXPECT_FALSE(setup.expert);
    EXPECT_EQ(setup.port, "COM1");
    EXPECT_EQ(setup.gridColor, 2);
    EXPECT_EQ(setup.lineColor, 10);
    EXPECT_EQ(setup.timing[diagnostics::kSignal], 200);  // below the stepping range, kept as it is
    EXPECT_EQ(setup.timing[diagnostics::kAbsLong], 480000);
}

TEST_F(Settings, TimingValuesAreLimitedToTheEditorRange) {
    tmp.Write("config/TORVAN.ini",
              "[MOTRONIC]\nCHART=5000\nPULS=-500\nSIGNAL=30000\nIGNITION=1000\nENGINE_ON=-100\nABS_LONG=700000\n"
              "[COLOR]\n1=16\n2=-1\n");
    const auto s = shell::ReadSetupValues(SettingsFile(Path()));
    EXPECT_EQ(s.timing[diagnostics::kChart], 900);
    EXPECT_EQ(s.timing[diagnostics::kPuls], -100);
    EXPECT_EQ(s.timing[diagnostics::kSignal], 25000);
    EXPECT_EQ(s.timing[diagnostics::kIgnition], 1000);  // inside the typed range, below the buttons' range
    EXPECT_EQ(s.timing[diagnostics::kEngineOn], -100);
    EXPECT_EQ(s.timing[diagnostics::kAbsLong], 600000);
    EXPECT_EQ(s.gridColor, 2);  // out of 0..15: the key's default colour
    EXPECT_EQ(s.lineColor, 10);
}

TEST_F(Settings, WriteKeepsOtherSectionsKeysAndComments) {
    tmp.Write("config/TORVAN.ini",
              "; workshop PC in bay 2\n[COM]\n; the blue adapter\nPORT=/dev/ttyUSB0\n"
              "[MAIN]\nLanguage=4\nCustom=keep me\n[Unknown]\nX=1\n");
    {
        SettingsFile f(Path());
        shell::WriteMainSettings(f, 2, 7, 7.9);
        f.Save();
    }
    const std::string text = tmp.Read("config/TORVAN.ini");
    EXPECT_NE(text.find("; workshop PC in bay 2"), std::string::npos);
    EXPECT_NE(text.find("; the blue adapter"), std::string::npos);
    EXPECT_NE(text.find("PORT=/dev/ttyUSB0"), std::string::npos);
    EXPECT_NE(text.find("Custom=keep me"), std::string::npos);
    EXPECT_NE(text.find("[Unknown]\nX=1"), std::string::npos);
    EXPECT_NE(text.find("Language=2"), std::string::npos);  // replaced in place, spelling kept
    EXPECT_EQ(text.find("LANGUAGE="), std::string::npos);
    const auto back = shell::ReadMainSettings(SettingsFile(Path()));
    EXPECT_EQ(back.model, 7);
    EXPECT_EQ(back.volume, 7);  // truncated, not rounded
}

TEST_F(Settings, FirstWriteCreatesTheConfigFolder) {
    SettingsFile f(Path());
    shell::WriteMainSettings(f, -1, 0, 5.0);
    ASSERT_NO_THROW(f.Save());
    EXPECT_EQ(shell::ReadMainSettings(SettingsFile(Path())).language, -1);
}

// The names in the config folder: the settings file and nothing left beside it.
std::vector<std::string> ConfigFolder(const TempDir& tmp) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp.File("config")))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// 0 when saving failed with the path in the message and the old file intact.
int WriteFailsAndKeepsOldFile(const TempDir& tmp, const std::string& path) {
    SettingsFile f(path);
    shell::WriteMainSettings(f, 1, 1, 1);
    try {
        f.Save();
        return 1;
    } catch (const shell::SettingsWriteError& e) {
        if (std::string(e.what()).find(path) == std::string::npos) return 2;
    }
    if (tmp.Read("config/TORVAN.ini") != "[MAIN]\nLANGUAGE=4\n") return 3;
    if (ConfigFolder(tmp) != std::vector<std::string>{"TORVAN.ini"}) return 4;
    return 0;
}

TEST_F(Settings, FailedWriteLeavesTheOldFileIntactNamesItAndLeavesNoTemporary) {
    tmp.Write("config/TORVAN.ini", "[MAIN]\nLANGUAGE=4\n");
    const NoFileGrowth full;  // the disk is full, for root too
    EXPECT_EQ(WriteFailsAndKeepsOldFile(tmp, Path()), 0);
}

TEST_F(Settings, ReadOnlyFolderIsReportedNotIgnored) {
    tmp.Write("config/TORVAN.ini", "[MAIN]\nLANGUAGE=4\n");
    namespace fs = std::filesystem;
    fs::permissions(tmp.Dir(), fs::perms::all);  // the child (nobody) may look inside
    fs::permissions(tmp.File("config"),
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(tmp.File("config/TORVAN.ini"), fs::perms::owner_read | fs::perms::others_read);
    EXPECT_EQ(RunAsNobody([&] { return WriteFailsAndKeepsOldFile(tmp, Path()); }), 0);
    fs::permissions(tmp.File("config"), fs::perms::owner_all);
}

// A file that is there but cannot be read must not be replaced by the little
// the program knows: every other section would be lost.
TEST_F(Settings, UnreadableFileIsLeftAsItIsAndSaysWhy) {
    const std::string text = "[MAIN]\nLANGUAGE=4\n[COM]\nPORT=/dev/ttyUSB3\n";
    tmp.Write("config/TORVAN.ini", text);
    namespace fs = std::filesystem;
    fs::permissions(tmp.Dir(), fs::perms::all);
    fs::permissions(tmp.File("config"), fs::perms::all);  // writable: only the file itself is closed
    fs::permissions(tmp.File("config/TORVAN.ini"), fs::perms::none);
    const int status = RunAsNobody([&] {
        SettingsFile f(Path());
        if (f.LoadFailure().empty()) return 1;
        if (f.ReadInteger("MAIN", "LANGUAGE", -5) != -5) return 2;
        shell::WriteMainSettings(f, 1, 1, 1);
        try {
            f.Save();
            return 3;
        } catch (const shell::SettingsWriteError& e) {
            if (std::string(e.what()).find(Path()) == std::string::npos) return 4;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    fs::permissions(tmp.File("config/TORVAN.ini"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(tmp.Read("config/TORVAN.ini"), text);
    EXPECT_EQ(ConfigFolder(tmp), std::vector<std::string>{"TORVAN.ini"});
}

TEST_F(Settings, MissingFileStartsEmptyAndSaves) {
    SettingsFile f(Path());
    EXPECT_TRUE(f.LoadFailure().empty());
    shell::WriteMainSettings(f, 2, 0, 5);
    EXPECT_NO_THROW(f.Save());
    EXPECT_EQ(shell::ReadMainSettings(SettingsFile(Path())).language, 2);
}

// Two copies of the program closing at the same moment: both saves succeed,
// the file is whole, and no temporary file is left behind.
TEST_F(Settings, ConcurrentSavesBothSucceedAndLeaveOneWholeFile) {
    tmp.Write("config/TORVAN.ini", "[COM]\nPORT=/dev/ttyUSB0\n");
    std::atomic<int> failures{0};
    auto saver = [&](int language) {
        for (int round = 0; round < 40; ++round) {
            SettingsFile f(Path());
            shell::WriteMainSettings(f, language, 0, 5);
            try {
                f.Save();
            } catch (const shell::SettingsWriteError&) {
                ++failures;
            }
        }
    };
    std::thread a(saver, 1), b(saver, 2);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    const SettingsFile f(Path());
    const int language = f.ReadInteger("MAIN", "LANGUAGE", -5);
    EXPECT_TRUE(language == 1 || language == 2) << language;
    EXPECT_EQ(f.ReadString("COM", "PORT", ""), "/dev/ttyUSB0");
    EXPECT_EQ(ConfigFolder(tmp), std::vector<std::string>{"TORVAN.ini"});
}

TEST_F(Settings, SetupWriterCutsThePortAndLeavesTheAbsLengthsAlone) {
    tmp.Write("config/TORVAN.ini", "[MOTRONIC]\nABS_SHORT=9000\n");
    {
        SettingsFile f(Path());
        setup::SetupValues v;
        v.expert = true;
        v.port = " /dev/ttyUSB0 = TORVAN Smart";
        v.gridColor = 3;
        v.lineColor = 4;
        v.timing[diagnostics::kAbsShort] = 15;
        v.timing[diagnostics::kAbsLong] = 80000;
        shell::WriteSetupValues(f, v);
        f.Save();
    }
    const SettingsFile f(Path());
    EXPECT_EQ(f.ReadString("COM", "PORT", ""), "/dev/ttyUSB0");
    EXPECT_TRUE(f.ReadBool("SYSTEM", "EXPERT", false));
    EXPECT_EQ(f.ReadInteger("MOTRONIC", "CHART", 0), 600);
    EXPECT_EQ(f.ReadInteger("MOTRONIC", "ABS_SHORT", 0), 9000);
    EXPECT_EQ(f.ReadString("MOTRONIC", "ABS_LONG", "absent"), "absent");
}

TEST(PortText, CutAtEqualsOnlyWhenPresent) {
    EXPECT_EQ(setup::PortDevice("/dev/ttyUSB0=TORVAN Basic"), "/dev/ttyUSB0");
    EXPECT_EQ(setup::PortDevice("\t/dev/rfcomm1 \x01= x"), "/dev/rfcomm1");
    EXPECT_EQ(setup::PortDevice(" COM1 "), " COM1 ");
}

// One table holds both defaults: the one for a missing key and the one the
// "Set default values" button puts in; they differ for the long ABS reset.
TEST(TimingTable, TheTwoDefaultsDifferOnlyWhereTheyShould) {
    for (std::size_t i = 0; i < diagnostics::kTimingCount; ++i) {
        const auto& k = diagnostics::kTimings[i];
        if (i == diagnostics::kAbsLong) {
            EXPECT_EQ(k.fileDefault, 480000);
            EXPECT_EQ(k.buttonDefault, 80000);
        } else {
            EXPECT_EQ(k.fileDefault, k.buttonDefault) << k.fileKey;
        }
        EXPECT_LE(k.editMin, k.buttonDefault) << k.fileKey;
        EXPECT_GE(k.editMax, k.buttonDefault) << k.fileKey;
    }
}

// Twelve distinct values go from the settings file through the setup values
// into the settings a procedure runs with, into the record and back, and into
// the history's lines: every key lands in its own field, by name.
TEST_F(Settings, EachTimingKeepsItsPlaceFromFileToProcedureToRecord) {
    tmp.Write("config/TORVAN.ini",
              "[MOTRONIC]\nCHART=301\nPULS=302\nGROUP=303\nSIGNAL=304\nACTIVATE_MOTRONIC=305\n"
              "RESET_MOTRONIC=306\nIGNITION=307\nPULS_ABS=308\nENGINE_ON=309\nENGINE_OFF=310\n"
              "ABS_SHORT=311\nABS_LONG=312\n");
    const auto values = shell::ReadSetupValues(SettingsFile(Path()));
    const diagnostics::SequenceSettings s = diagnostics::SettingsFromTimings(values.timing);
    const struct {
        int value;
        int expected;
        const char* storeKey;
    } fields[] = {
        {s.MaxPoints, 301, "MaxPoints"},           {s.TimeoutPulse, 302, "TimeoutPulse"},
        {s.TimeoutGroup, 303, "TimeoutGroup"},     {s.TimeoutSignal, 304, "TimeoutSignal"},
        {s.ActivateTime, 305, "ActivateTime"},     {s.ResetTime, 306, "ResetTime"},
        {s.TimeoutIgnition, 307, "TimeoutIgnition"}, {s.TimeoutPulseABS, 308, "TimeoutPulseABS"},
        {s.EngineOnDebounce, 309, "EngineOnDebounce"}, {s.EngineOffDebounce, 310, "EngineOffDebounce"},
        {s.ResetAbsShort, 311, "ResetAbsShort"},   {s.ResetAbsLong, 312, "ResetAbsLong"},
    };
    const std::string text = record::SettingsText(s);
    for (const auto& f : fields) {
        EXPECT_EQ(f.value, f.expected) << f.storeKey;
        EXPECT_NE(text.find(std::string(f.storeKey) + "=" + std::to_string(f.expected) + "\n"), std::string::npos)
            << f.storeKey;
    }
    EXPECT_EQ(record::SettingsFromText(text), s);

    // Written back: the saved keys under their own names, the two ABS lengths left to the file.
    SettingsFile out(tmp.File("config/out.ini"));
    shell::WriteSetupValues(out, values);
    EXPECT_EQ(out.ReadInteger("MOTRONIC", "PULS_ABS", 0), 308);
    EXPECT_EQ(out.ReadInteger("MOTRONIC", "ENGINE_OFF", 0), 310);
    EXPECT_EQ(out.ReadString("MOTRONIC", "ABS_LONG", "none"), "none");

    // The history names each with its caption and unit, for the procedures that use it.
    i18n::ResetToGerman();
    record::Entry entry;
    entry.settings = s;
    entry.kind = record::Kind::AbsReset;
    EXPECT_EQ(record::TimingLines(entry),
              (std::vector<std::string>{"Timeout Zündung: 307 ms", "Entprellung Motor an: 309 ms",
                                        "Entprellung Motor aus: 310 ms", "ABS-Reset kurz: 311 ms",
                                        "ABS-Reset lang: 312 ms"}));
    entry.kind = record::Kind::MotronicReading;
    const auto lines = record::TimingLines(entry);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Timeout Impuls: 302 \u00d7 50 ms"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Motronic aktivieren: 305 ms"), lines.end());
}

// A build tree keeps its settings beside the program, even where that folder
// cannot be written (saving then says why; the settings never move silently
// to another file). An installed copy cannot write beside itself: its
// settings live in the user's configuration folder.
TEST_F(Settings, SettingsLiveBesideTheProgramOrInTheUsersConfigFolder) {
    namespace fs = std::filesystem;
    tmp.Write("config/TORVAN_MODELS.ini", "");
    tmp.Write(platform::kBuildTreeMarker, "");
    EXPECT_EQ(shell::SettingsPath(tmp.Dir()), tmp.File("config/TORVAN.ini"));
    fs::permissions(tmp.Dir(), fs::perms::all);
    fs::permissions(tmp.File("config"),
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string beside = tmp.File("config/TORVAN.ini");
    const int status = RunAsNobody([&] {
        ::setenv("XDG_CONFIG_HOME", "/home/rider/.cfg", 1);
        if (shell::SettingsPath(tmp.Dir()) != beside) return 1;
        fs::remove(tmp.File(platform::kBuildTreeMarker));  // fails as nobody: stays a build tree
        return 0;
    });
    EXPECT_EQ(status, 0);
    fs::permissions(tmp.File("config"), fs::perms::owner_all);
    fs::remove(tmp.File(platform::kBuildTreeMarker));
    const int installed = RunAsNobody([&] {
        ::setenv("XDG_CONFIG_HOME", "/home/rider/.cfg", 1);
        if (shell::SettingsPath(tmp.Dir()) != "/home/rider/.cfg/torvan/TORVAN.ini") return 1;
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", "/home/rider", 1);
        if (shell::SettingsPath(tmp.Dir()) != "/home/rider/.config/torvan/TORVAN.ini") return 2;
        ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
        if (shell::SettingsPath(tmp.Dir()) != "/home/rider/.config/torvan/TORVAN.ini") return 3;
        return 0;
    });
    EXPECT_EQ(installed, 0);
}

// The saved file is as readable as files of this user are meant to be (the
// umask), not private as a temporary file starts out, nor open to everyone.
TEST_F(Settings, SavedFileFollowsTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
        std::filesystem::remove(Path());  // a new file: one replaced keeps its own permissions
        const mode_t old = ::umask(mask);
        SettingsFile f(Path());
        shell::WriteMainSettings(f, 1, 1, 1);
        f.Save();
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::stat(Path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
    }
}
