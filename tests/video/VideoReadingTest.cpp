// Blink codes read from videos of the lamp: the clip maker films a known
// schedule under the conditions a phone meets, the reader decodes it through
// GStreamer and the same decoders as a live reading. Each clip ends with the
// right codes or an honest "unclear" or "not found", never a wrong code.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "diagnostics/SignalTrace.h"
#include "tests/support/VideoClips.h"
#include "video/VideoJob.h"
#include "video/VideoReading.h"

namespace {

using diagnostics::Outcome;
using diagnostics::Procedure;
using video::Unclear;

std::string Codes(const std::vector<std::string>& codes) {
    std::string s;
    for (const auto& c : codes) s += (s.empty() ? "" : " ") + c;
    return s;
}

// How a clip may end.
enum class Ends {
    Codes,           // with exactly the codes blinked
    CodesOrUnclear,  // the condition is hard enough that "unclear" is honest too
    LeftOut,         // the first code left out (the clip starts inside it), the rest read
    NotFound,        // no lamp
    NeverWrong,      // unclear or not found: anything but a code
};

struct Case {
    const char* name;
    const char* options;  // the clip maker's
    const char* extension;
    Procedure procedure;
    const char* codes;  // what is to be read: codes, or the ABS pulse count
    Ends ends;
};

constexpr const char* kTwoCodes = "--codes 1223,2341 --first-flash 3";

// The engine unit's codes 1223 and 2341 (or the ABS unit's three pulses)
// under the conditions a phone meets; the first flash after 3 s of dark.
const Case kCases[] = {
    {"clean", kTwoCodes, "webm", Procedure::MotronicReading, "1223 2341", Ends::Codes},
    {"no fault", "--codes 4444 --first-flash 3", "webm", Procedure::MotronicReading, "4444", Ends::Codes},
    {"ABS", "--abs 3 --first-flash 3", "webm", Procedure::AbsReading, "3", Ends::Codes},
    {"sensor noise", "--codes 1223,2341 --first-flash 3 --noise 12", "webm", Procedure::MotronicReading, "1223 2341",
     Ends::Codes},
    {"blur", "--codes 1223,2341 --first-flash 3 --blur 3", "webm", Procedure::MotronicReading, "1223 2341",
     Ends::Codes},
    {"hand-held", "--codes 1223,2341 --first-flash 3 --hand-held", "webm", Procedure::MotronicReading, "1223 2341",
     Ends::Codes},
    {"exposure", "--codes 1223,2341 --first-flash 3 --exposure", "webm", Procedure::MotronicReading, "1223 2341",
     Ends::Codes},
    {"other lights", "--codes 1223,2341 --first-flash 3 --steady-light --flicker", "webm", Procedure::MotronicReading,
     "1223 2341", Ends::Codes},
    {"LED on the plug", "--codes 1223,2341 --first-flash 3 --led", "webm", Procedure::MotronicReading, "1223 2341",
     Ends::Codes},
    {"small lamp in 1080p", "--codes 1223,2341 --first-flash 3 --size 1920x1080 --lamp-size 10", "mp4",
     Procedure::MotronicReading, "1223 2341", Ends::Codes},
    {"24 fps", "--codes 1223,2341 --first-flash 3 --fps 24", "mp4", Procedure::MotronicReading, "1223 2341",
     Ends::Codes},
    {"60 fps", "--codes 1223,2341 --first-flash 3 --fps 60", "mp4", Procedure::MotronicReading, "1223 2341",
     Ends::Codes},
    {"variable rate", "--codes 1223,2341 --first-flash 3 --vfr", "mp4", Procedure::MotronicReading, "1223 2341",
     Ends::Codes},
    {"dropped frames", "--codes 1223,2341 --first-flash 3 --drop 0.1", "mp4", Procedure::MotronicReading, "1223 2341",
     Ends::CodesOrUnclear},
    {"MJPEG", kTwoCodes, "avi", Procedure::MotronicReading, "1223 2341", Ends::Codes},
    {"everything at once",
     "--codes 1223,2341 --first-flash 3 --noise 8 --blur 1.5 --hand-held --exposure --steady-light --flicker --vfr",
     "mp4", Procedure::MotronicReading, "1223 2341", Ends::CodesOrUnclear},
    // 1223 began 2.5 s before the clip: it is left out, 2341 read.
    {"starts inside a code", "--codes 1223,2341 --first-flash -2.5 --seconds 22", "webm", Procedure::MotronicReading,
     "2341", Ends::LeftOut},
    {"ABS group cut at the start", "--abs 5 --first-flash -1.2", "webm", Procedure::AbsReading, "", Ends::NeverWrong},
    // Lights that never blink like a lamp: nothing to read.
    {"no lamp lit", "--abs 0 --seconds 12 --steady-light --flicker", "webm", Procedure::MotronicReading, "",
     Ends::NotFound},
    {"too noisy to trust", "--codes 1223,2341 --first-flash 3 --noise 70 --blur 2 --lamp-size 8", "webm",
     Procedure::MotronicReading, "", Ends::NeverWrong},
};

class VideoReading_ : public ::testing::TestWithParam<Case> {};

TEST_P(VideoReading_, TheRightCodesOrAnHonestUnclear) {
    const Case& c = GetParam();
    const std::string clip = VideoClip(c.options, c.extension);
    const video::VideoReading v = video::ReadVideoFile(clip, c.procedure, {});
    const diagnostics::Result& r = v.result;
    const std::string read = c.procedure == Procedure::AbsReading ? std::to_string(r.pulses) : Codes(r.codes);
    const std::string said = std::string(diagnostics::ToString(r.outcome)) + " (" +
                             std::to_string(static_cast<int>(v.unclear)) + "), read \"" + read + "\"";
    switch (c.ends) {
        case Ends::NotFound: EXPECT_EQ(r.outcome, Outcome::LampNotFound) << said; return;
        case Ends::NeverWrong:
            EXPECT_TRUE(r.outcome == Outcome::SignalUnclear || r.outcome == Outcome::LampNotFound) << said;
            EXPECT_TRUE(r.codes.empty() && r.pulses == 0 && r.digits.empty()) << said;
            return;
        case Ends::CodesOrUnclear:
            if (r.outcome == Outcome::SignalUnclear) {
                EXPECT_TRUE(r.codes.empty() && r.digits.empty()) << said;
                return;
            }
            break;
        case Ends::Codes:
        case Ends::LeftOut: break;
    }
    ASSERT_EQ(r.outcome, Outcome::Completed) << said;
    EXPECT_EQ(read, c.codes);
    EXPECT_EQ(v.firstCodeLeftOut, c.ends == Ends::LeftOut);
    EXPECT_FALSE(v.mayHaveMore);
    // The trace and the digits over it, as a live reading has them.
    ASSERT_FALSE(r.samples.empty());
    const std::size_t digits = c.procedure == Procedure::AbsReading ? 1 : 4 * r.codes.size();
    ASSERT_EQ(r.digits.size(), digits);
    for (const auto& d : r.digits) {
        ASSERT_LT(d.last, r.samples.size());
        EXPECT_EQ(r.samples[d.first], diagnostics::SignalTrace::kLow) << d.label;
    }
    EXPECT_TRUE(v.lampFound);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& tested) {
    std::string name = tested.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Conditions, VideoReading_, ::testing::ValuesIn(kCases), CaseName);

}  // namespace

namespace {

// The window's job: it decodes off the caller's thread, reports its
// progress, stops soon when cancelled (and then reads nothing), and reads
// the decoded clip again around a chosen place without decoding it again.
TEST(VideoJob, RunsAsideCancelsAndReadsAgainWhereTheUserChose) {
    const std::string clip = VideoClip("--codes 1223,2341 --first-flash 3 --lamp 0.3,0.6", "webm");
    const auto waitDone = [](video::VideoJob& job) { return job.Wait(std::chrono::seconds(60)); };
    {
        video::VideoJob cancelled(clip, Procedure::MotronicReading, {});
        cancelled.Cancel();
        ASSERT_TRUE(waitDone(cancelled));
        EXPECT_EQ(cancelled.Reading().result.outcome, Outcome::Cancelled);
        EXPECT_TRUE(cancelled.Reading().result.codes.empty());
    }
    video::VideoJob job(clip, Procedure::MotronicReading, {});
    ASSERT_TRUE(waitDone(job));
    EXPECT_DOUBLE_EQ(job.Progress(), 1.0);
    EXPECT_EQ(job.Reading().result.codes, (std::vector<std::string>{"1223", "2341"}));
    ASSERT_TRUE(job.Reading().result.video);
    EXPECT_EQ(job.Reading().result.video->file, clip.substr(clip.rfind('/') + 1));
    ASSERT_NE(job.Clip(), nullptr);
    job.ReadNear(0.3 * 320, 0.6 * 240);
    ASSERT_TRUE(waitDone(job));
    EXPECT_EQ(job.Reading().result.codes, (std::vector<std::string>{"1223", "2341"}));
    EXPECT_NEAR(job.Reading().lampX, 96, 6);
}

}  // namespace
