// Files written whole or not at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/util/WholeFile.h"
#include "tests/support/TempDir.h"

namespace {

using platform::FileWriteError;
using platform::WholeFileWriter;

std::vector<std::string> Names(const TempDir& tmp) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Dir())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A regular file appears only when finished, replacing the old one; a
// writer given up (an error, an exception) leaves the old file and no
// temporary file.
TEST(WholeFile, AppearsWhenFinishedAndNotBefore) {
    TempDir tmp;
    const std::string path = tmp.File("report.csv");
    tmp.Write("report.csv", "old");
    {
        WholeFileWriter file(path);
        file.Write("new ");
        EXPECT_EQ(tmp.Read("report.csv"), "old");
        file.Write("text");
        file.Finish();
    }
    EXPECT_EQ(tmp.Read("report.csv"), "new text");
    { WholeFileWriter unfinished(path); unfinished.Write("half"); }
    EXPECT_EQ(tmp.Read("report.csv"), "new text");
    EXPECT_EQ(Names(tmp), std::vector<std::string>{"report.csv"});
    // A new file is readable as the umask allows, not private as a temporary file starts.
    std::filesystem::remove(path);
    const mode_t mask = ::umask(027);
    platform::WriteWholeFile(path, "x");
    ::umask(mask);
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read);
}

// A file replaced keeps its permissions (a private settings file stays
// private), and a symbolic link stays a link to the file it names, which is
// the one written.
TEST(WholeFile, ReplacingKeepsPermissionsAndLinks) {
    TempDir tmp;
    using std::filesystem::perms;
    tmp.Write("real/TORVAN.ini", "old");
    std::filesystem::permissions(tmp.File("real/TORVAN.ini"), perms::owner_read | perms::owner_write);
    std::filesystem::create_directories(tmp.File("config"));
    std::filesystem::create_symlink("../real/TORVAN.ini", tmp.File("config/TORVAN.ini"));
    platform::WriteWholeFile(tmp.File("config/TORVAN.ini"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.File("config/TORVAN.ini")));
    EXPECT_EQ(tmp.Read("real/TORVAN.ini"), "new");
    EXPECT_EQ(std::filesystem::status(tmp.File("real/TORVAN.ini")).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::directory_iterator(tmp.File("config"))->path().filename(), "TORVAN.ini");
}

// A device is written directly, never replaced: a full one (/dev/full) is
// an error that names the file and the reason, and the device stays.
TEST(WholeFile, DevicesAreWrittenDirectlyAndTheirErrorsSaid) {
    platform::WriteWholeFile("/dev/null", "anything");
    try {
        WholeFileWriter full("/dev/full");
        full.Write(std::string(1 << 16, 'x'));
        full.Finish();
        ADD_FAILURE() << "written to a full device";
    } catch (const FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No space"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    TempDir tmp;
    EXPECT_THROW(platform::WriteWholeFile(tmp.File("no/such/folder/x"), "x"), FileWriteError);
}

}  // namespace
