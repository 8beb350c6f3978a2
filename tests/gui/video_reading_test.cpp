// A reading from a video through the windows: "From a video..." in the
// engine window, the video window's progress and preview with the lamp
// circled, then the result in the engine window as a live reading's and
// in the history as a video reading.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "tests/gui/HistoryFixture.h"
#include "tests/support/VideoClips.h"
#include "video/VideoDialog.h"
#include "video/VideoLines.h"

namespace {

using Lines = std::vector<std::string>;

class VideoReadingWindows : public HistoryFixture {
protected:
    // Clicks "From a video..." with `file` chosen; `during` runs in the video
    // window once its reading has ended (and should press Use or Cancel).
    void ReadVideo(const std::string& file, const std::function<void(VideoDialog&)>& during) {
        Program().ChooseVideo = [file](Gtk::Window&) { return std::optional<std::string>(file); };
        bool ran = false;
        loop->Post([&] {
            VideoDialog& dialog = Program().Video();
            ASSERT_NE(dialog.Job(), nullptr);
            WaitDone(dialog);
            ran = true;
            during(dialog);
        });
        Motronic().videoButton.clicked();
        EXPECT_TRUE(ran) << "the video window closed before the check ran";
    }
    // The video is decoded on a thread of its own: waits for it on the
    // clock, then lets the window's poll show what it found.
    void WaitDone(VideoDialog& dialog) {
        ASSERT_TRUE(dialog.Job()->Wait(std::chrono::seconds(60)));
        RunFor(300);
    }
};

// A phone-like clip (hand-held, exposure pumping, a second light): the lamp
// is circled where it is, Use shows the codes with their digits and keeps a
// video reading.
TEST_F(VideoReadingWindows, TheCodesAreShownAndKeptAsAVideoReading) {
    Connect();
    const std::string clip =
        VideoClip("--codes 1223,2341 --first-flash 3 --hand-held --exposure --steady-light --lamp 0.3,0.6", "webm");
    ReadVideo(clip, [&](VideoDialog& dialog) {
        const auto& v = dialog.Job()->Reading();
        ASSERT_TRUE(v.lampFound);
        EXPECT_NEAR(v.lampX, 0.3 * 320, 8);
        EXPECT_NEAR(v.lampY, 0.6 * 240, 8);
        EXPECT_EQ(dialog.resultLabel.get_text(), "Temperaturfühler Kühlwasser\nLambdasonde Regelgrenze");
        EXPECT_EQ(dialog.hintLabel.get_text(), "Nicht die Lampe? Klicken Sie im Bild auf die Lampe.");
        EXPECT_TRUE(dialog.useButton.is_sensitive());
        dialog.useButton.clicked();
    });
    EXPECT_EQ(Motronic().memo.Lines(), (Lines{"Temperaturfühler Kühlwasser", "Lambdasonde Regelgrenze"}));
    std::string digits;
    for (const auto& [x, label] : Motronic().Trace.VisibleLabels()) digits += label;
    EXPECT_EQ(digits, "12232341");
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    const auto entry = Program().Recorder().Open()->LoadEntry(kept[0].id);
    ASSERT_TRUE(entry && entry->video);
    EXPECT_EQ(entry->codes, (std::vector<std::string>{"1223", "2341"}));
    EXPECT_EQ(entry->video->file, clip.substr(clip.rfind('/') + 1));
    EXPECT_NEAR(entry->video->lampX, 96, 8);
    ASSERT_TRUE(entry->digits);
    EXPECT_EQ(entry->digits->size(), 8u);
}

// A click beside the lamp reads the clip there (no code); a click on it
// reads the codes again. Cancel keeps nothing.
TEST_F(VideoReadingWindows, AClickChoosesTheLampAndCancelKeepsNothing) {
    Connect();
    const std::string clip = VideoClip("--codes 1223,2341 --first-flash 3 --lamp 0.3,0.6", "webm");
    const Lines before = Motronic().memo.Lines();
    ReadVideo(clip, [&](VideoDialog& dialog) {
        dialog.ChooseLamp(0.8 * 320, 0.2 * 240);
        WaitDone(dialog);
        // Only the lamp's light, spilt on the dashboard, switches there: no code.
        const auto& there = dialog.Job()->Reading();
        EXPECT_TRUE(there.result.outcome == diagnostics::Outcome::LampNotFound ||
                    there.result.outcome == diagnostics::Outcome::SignalUnclear)
            << diagnostics::ToString(there.result.outcome);
        EXPECT_TRUE(there.result.codes.empty());
        EXPECT_EQ(dialog.resultLabel.get_text(), video::VideoReadingLines(there).at(0));
        dialog.ChooseLamp(0.3 * 320, 0.6 * 240);
        WaitDone(dialog);
        EXPECT_EQ(dialog.Job()->Reading().result.codes, (std::vector<std::string>{"1223", "2341"}));
        dialog.cancelButton.clicked();
    });
    EXPECT_EQ(Motronic().memo.Lines(), before);
    EXPECT_TRUE(Kept().empty());
}

// A video without a lamp ends as "lamp not found", never as "no fault", and
// is kept as such.
TEST_F(VideoReadingWindows, AVideoWithoutALampIsSaidAndKept) {
    Connect();
    ReadVideo(VideoClip("--abs 0 --seconds 12 --steady-light --flicker", "webm"), [&](VideoDialog& dialog) {
        EXPECT_FALSE(dialog.Job()->Reading().lampFound);
        dialog.useButton.clicked();
    });
    EXPECT_EQ(Motronic().memo.Lines(), Lines{"Keine Lampe gefunden: nichts im Video blinkt wie eine Warnlampe."});
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].outcome, diagnostics::Outcome::LampNotFound);
    EXPECT_TRUE(kept[0].codes.empty());
}

}  // namespace
