// torvan --read-video: the codes with their texts and the outcome on
// standard output, what to know on standard error, and 0 only for a clean
// reading; a file that is no video is said with GStreamer's reason.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "i18n/ResourceStrings.h"
#include "shell/CommandLine.h"
#include "shell/VideoCommand.h"
#include "tests/support/TempDir.h"
#include "tests/support/VideoClips.h"
#include "video/PluginPackages.h"

namespace {

// Each row pairs an argument list with the action it must parse to. A missing file name and an
// option that does not belong to this command both have to end in Error.
TEST(ReadVideoCommand, TheCommandLineNamesAFileAndPerhapsTheAbsUnit) {
    using A = shell::CommandLine::Action;
    const struct {
        std::vector<std::string> args;
        A action;
        bool abs;
    } cases[] = {
        {{"--read-video", "clip.mp4"}, A::ReadVideo, false},
        {{"--read-video", "clip.mp4", "--abs"}, A::ReadVideo, true},
        {{"--read-video"}, A::Error, false},
        {{"--read-video", "clip.mp4", "--history"}, A::Error, false},
    };
    for (const auto& c : cases) {
        const auto parsed = shell::ParseCommandLine(c.args);
        EXPECT_EQ(parsed.action, c.action) << c.args.size();
        // Error rows promise nothing about the file or the unit, so these two fields are compared
        // only for accepted commands.
        if (c.action == A::ReadVideo) {
            EXPECT_EQ(parsed.file, "clip.mp4");
            EXPECT_EQ(parsed.abs, c.abs);
        }
    }
}

TEST(ReadVideoCommand, PrintsTheCodesAndEndsWithZeroOnlyWhenClean) {
    // The expected texts below are German, so the language has to be set before the command prints
    // anything.
    i18n::ResetToGerman();
    // A null `out` means that standard output is not compared. The row starting at -2.5 s shows
    // that "completed" is not enough for exit code 0: 2341 is read, yet the code left out makes it
    // 1.
    const struct {
        const char* options;
        bool abs;
        const char* out;
        const char* err;
        int exit;
    } cases[] = {
        {"--codes 1223,2341 --first-flash 3", false,
         "1223\tTemperaturfühler Kühlwasser\n2341\tLambdasonde Regelgrenze\ncompleted\n", "", 0},
        {"--abs 3 --first-flash 3", true, nullptr, "", 0},
        {"--codes 1223,2341 --first-flash -2.5 --seconds 22", false, "2341\tLambdasonde Regelgrenze\ncompleted\n",
         "torvan: Der erste Code begann vor dem Video und wurde ausgelassen.\n", 1},
        {"--abs 0 --seconds 12 --steady-light --flicker", false, "lamp not found\n",
         "torvan: Keine Lampe gefunden: nichts im Video blinkt wie eine Warnlampe.\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        std::ostringstream out, err;
        EXPECT_EQ(shell::ReadVideoCommand(VideoClip(c.options, "webm"), c.abs, {}, out, err), c.exit);
        // Comparing a std::string with a null pointer is undefined, so the ABS row skips this
        // check and is judged by its exit code and its empty standard error.
        if (c.out) {
            EXPECT_EQ(out.str(), c.out);
        }
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(ReadVideoCommand, AFileThatIsNoVideoIsSaidWithTheReason) {
    i18n::ResetToGerman();
    TempDir tmp;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command opens it.
    std::ofstream(tmp.File("notes.mp4")) << "not a video at all\n";
    for (const std::string& file : {tmp.File("notes.mp4"), tmp.File("missing.mp4")}) {
        SCOPED_TRACE(file);
        std::ostringstream out, err;
        EXPECT_EQ(shell::ReadVideoCommand(file, false, {}, out, err), 1);
        EXPECT_EQ(out.str(), "video unreadable\n");
        // rfind with start position 0 can match only at the very beginning, so a result of 0 means
        // "starts with this prefix".
        EXPECT_EQ(err.str().rfind("torvan: Das Video kann nicht gelesen werden:\ntorvan: ", 0), 0u) << err.str();
        // The prefix alone is 53 bytes long; more than 60 therefore demands at least eight further
        // bytes after it.
        EXPECT_GT(err.str().size(), 60u) << "the reason is said";
    }
    std::ostringstream out, err;
    shell::ReadVideoCommand(tmp.File("missing.mp4"), false, {}, out, err);
    EXPECT_EQ(err.str(), "torvan: Das Video kann nicht gelesen werden:\ntorvan: Diese Datei gibt es nicht: " +
                             tmp.File("missing.mp4") + "\n");
}

// A codec the computer cannot decode names the package that can.
TEST(ReadVideoCommand, AMissingPluginNamesItsPackage) {
    // The text after the last bar names the media type, with or without further properties such as
    // the profile. An empty package is the expected answer for AV1, where none is named.
    const struct {
        const char* detail;
        const char* package;
    } cases[] = {
        {"gstreamer|1.0|torvan|H.264 (High Profile) decoder|decoder-video/x-h264, profile=(string)high",
         "gstreamer1.0-libav"},
        {"gstreamer|1.0|torvan|H.265 decoder|decoder-video/x-h265", "gstreamer1.0-libav"},
        {"gstreamer|1.0|torvan|VP9 decoder|decoder-video/x-vp9", "gstreamer1.0-plugins-good"},
        {"gstreamer|1.0|torvan|QuickTime demuxer|decoder-video/quicktime", "gstreamer1.0-plugins-good"},
        {"gstreamer|1.0|torvan|AV1 decoder|decoder-video/x-av1", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(video::PackageForMissing(c.detail), c.package) << c.detail;
}

}  // namespace
