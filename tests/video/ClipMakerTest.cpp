/*
 * Checks the clip maker from the outside: a test fills a ClipSpec, has the clip written to a
 * folder of its own, decodes it with GStreamer into grey frames and measures those. The expected
 * values come from the clip maker's own schedule functions, which give each frame's time, the
 * share of it that is lit and the lamp's place. Frames are matched to the schedule by index, so
 * the frame counts have to agree before anything else is compared. The last tests need no
 * decoding: they check schedules, refusals and the command line directly.
 */
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "tools/clipmaker/ClipMaker.h"
#include "tools/clipmaker/Layout.h"
#include "tools/clipmaker/Options.h"

namespace {

using clipmaker::ClipError;
using clipmaker::ClipSpec;
using clipmaker::Codec;
using clipmaker::Lit;
using clipmaker::Point;

namespace fs = std::filesystem;

// A clip as a player shows it: grey frames with their presentation times.
struct Decoded {
    // Grey sets both anew for each decoded sample, and the pixel indexing takes every frame to
    // have this one size.
    int width = 0, height = 0;
    std::vector<double> times;
    std::vector<std::vector<std::uint8_t>> frames;  // width x height grey levels each

    // The mean grey level of the pixels within `radius` of `centre` in frame `index`.
    double Mean(std::size_t index, Point centre, double radius) const {
        double sum = 0;
        int count = 0;
        // The square around the circle is cut to the picture, so a centre near or beyond the edge
        // reads no pixel outside the frame.
        for (int y = std::max(0, int(centre.y - radius)); y <= std::min(height - 1, int(centre.y + radius)); ++y) {
            for (int x = std::max(0, int(centre.x - radius)); x <= std::min(width - 1, int(centre.x + radius)); ++x) {
                // Pixel x covers x to x + 1, so its centre is at x + 0.5: pixel 10 is measured
                // from 10.5.
                if (std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y) > radius) continue;
                sum += frames[index][std::size_t(y) * std::size_t(width) + std::size_t(x)];
                ++count;
            }
        }
        // A circle that covers no pixel centre gives 0 instead of a division by zero.
        return count ? sum / count : 0;
    }
};

// Drops a reference that the caller owns, as gst_bin_get_by_name and gst_element_get_bus hand out.
struct GstUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
// Brings the pipeline to the NULL state before the last reference goes: GStreamer elements must
// not be disposed of while running. As a deleter it also runs when Decode throws.
struct PipelineStop {
    void operator()(GstElement* pipeline) const {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};

// The frame in `sample` as grey levels, row after row.
std::vector<std::uint8_t> Grey(GstSample* sample, int& width, int& height) {
    GstVideoInfo info;
    gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
    width = GST_VIDEO_INFO_WIDTH(&info);
    height = GST_VIDEO_INFO_HEIGHT(&info);
    GstMapInfo map;
    gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ);
    std::vector<std::uint8_t> grey(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        // Rows in the buffer can be padded, so they start a stride apart, not a width apart: a row
        // of 321 pixels usually takes 324 bytes. Copying row by row leaves the padding out.
        std::copy_n(map.data + y * GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), width,
                    grey.begin() + std::ptrdiff_t(y) * width);
    }
    gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
    return grey;
}

// Decodes `path` with GStreamer's own choice of demuxer and decoder. Throws
// when GStreamer reports an error or the clip takes over 30 s.
Decoded Decode(const fs::path& path) {
    // Calling this again is harmless, so each Decode can do it and no test depends on another
    // having run first.
    gst_init(nullptr, nullptr);
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    const std::string launch = std::string("uridecodebin uri=") + uri +
                               " ! videoconvert ! video/x-raw,format=GRAY8 ! appsink name=sink sync=false";
    g_free(uri);
    GError* error = nullptr;
    // The parser can set an error and still return a pipeline, so the pointer gets its owner
    // before the error is looked at.
    const std::unique_ptr<GstElement, PipelineStop> pipeline(gst_parse_launch(launch.c_str(), &error));
    if (error) {
        // Copied first, because clearing the error frees its text.
        const std::string message = error->message;
        g_clear_error(&error);
        throw std::runtime_error("cannot build the decoder: " + message);
    }
    // Declared after the pipeline, so the sink and bus references are released before the pipeline
    // is stopped and dropped.
    const std::unique_ptr<GstElement, GstUnref> sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    const std::unique_ptr<GstBus, GstUnref> bus(gst_element_get_bus(pipeline.get()));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    Decoded clip;
    // The sink reports the end of the stream only when its queue is empty too, so the last frames
    // are still collected.
    for (int waited = 0; !gst_app_sink_is_eos(GST_APP_SINK(sink.get()));) {
        if (GstMessage* failure = gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR)) {
            gst_message_unref(failure);
            throw std::runtime_error("cannot decode " + path.string());
        }
        // Returns null when 100 ms pass without a frame, and also at the end of the stream. Only
        // such empty turns are counted, and a frame does not reset the count: 300 turns of 100 ms
        // make the 30 s.
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 100 * GST_MSECOND);
        if (!sample) {
            if (++waited > 300) throw std::runtime_error("decoding " + path.string() + " stalled");
            continue;
        }
        clip.frames.push_back(Grey(sample, clip.width, clip.height));
        // The buffer's time is in nanoseconds; the division turns it into the seconds that
        // FrameTimes uses.
        clip.times.push_back(double(GST_BUFFER_PTS(gst_sample_get_buffer(sample))) / GST_SECOND);
        gst_sample_unref(sample);
    }
    return clip;
}

// A folder of this test's own, emptied before and removed after.
class ClipFolder {
public:
    // The process id keeps test programs running side by side apart. Within one process the name
    // is the same each time, so only one ClipFolder may exist at once: a second would empty the
    // first.
    ClipFolder() : path_(fs::temp_directory_path() / ("clipmaker-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ClipFolder() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// The dot is included for building file names. The test name generators skip it with + 1, because
// GoogleTest allows only letters, digits and underscores there.
const char* Extension(Codec codec) {
    switch (codec) {
        case Codec::Vp8Webm: return ".webm";
        case Codec::H264Mp4: return ".mp4";
        case Codec::MjpegAvi: return ".avi";
    }
    return "";
}

// Three seconds with the lamp lit twice.
ClipSpec ShortClip(Codec codec) {
    // The flashes leave dark time before, between and after them, so a clip holds both fully lit
    // and fully dark frames to compare.
    ClipSpec spec;
    spec.codec = codec;
    spec.seconds = 3;
    spec.lit = {{0.5, 1.1}, {1.7, 2.3}};
    return spec;
}

Decoded WriteAndDecode(const ClipSpec& spec, const ClipFolder& folder, const std::string& name) {
    const fs::path path = folder / (name + Extension(spec.codec));
    clipmaker::WriteClip(spec, path.string());
    return Decode(path);
}

// The lamp's mean grey in the frames fully lit and in those fully dark,
// found where the schedule says the lamp is.
struct LampLevels {
    // Each starts at the far end of the grey scale, so the first frame measured replaces it.
    double litLowest = 255, darkHighest = 0;
};

LampLevels MeasureLamp(const ClipSpec& spec, const Decoded& clip) {
    LampLevels levels;
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
        // The share is looked up by frame index but the lamp's place by decoded time, so this
        // needs one decoded frame for each scheduled one, in order.
        const double share = clipmaker::LitShare(spec, int(i));
        // The lamp's radius is 0.5 of its diameter; measuring within 0.3 keeps clear of its edge,
        // where blur and compression mix in the background.
        const double mean = clip.Mean(i, clipmaker::LampAt(spec, clip.times[i]), spec.lampDiameter * 0.3);
        // The exact comparisons leave out frames that straddle the start or end of a flash: a
        // share of 0.6 counts as neither lit nor dark.
        if (share == 1) levels.litLowest = std::min(levels.litLowest, mean);
        if (share == 0) levels.darkHighest = std::max(levels.darkHighest, mean);
    }
    return levels;
}

// ---- Every codec -------------------------------------------------------

class EveryCodec : public testing::TestWithParam<Codec> {};

// Three seconds at 30 frames a second give the 90 frames. The sizes are asserted, not just
// expected, because the loop indexes both lists. The 0.0015 s allows for containers that store
// whole milliseconds: 1/30 s kept as 33 ms is about 0.3 ms off.
TEST_P(EveryCodec, DecodesToTheScheduledFramesWithTheLampVisible) {
    ClipFolder folder;
    ClipSpec spec = ShortClip(GetParam());
    spec.conditions.noise = 3;
    const Decoded clip = WriteAndDecode(spec, folder, "clip");

    const std::vector<double> times = clipmaker::FrameTimes(spec);
    ASSERT_EQ(times.size(), 90u);
    ASSERT_EQ(clip.frames.size(), times.size());
    EXPECT_EQ(clip.width, 320);
    EXPECT_EQ(clip.height, 240);
    for (std::size_t i = 0; i < times.size(); ++i) ASSERT_NEAR(clip.times[i], times[i], 0.0015) << "frame " << i;

    const LampLevels lamp = MeasureLamp(spec, clip);
    EXPECT_GT(lamp.litLowest, lamp.darkHighest + 80);
}

INSTANTIATE_TEST_SUITE_P(ClipMaker, EveryCodec, testing::Values(Codec::Vp8Webm, Codec::H264Mp4, Codec::MjpegAvi),
                         [](const testing::TestParamInfo<Codec>& p) { return std::string(Extension(p.param) + 1); });

// ---- Frame times -------------------------------------------------------

class IrregularFrames : public testing::TestWithParam<Codec> {};

// First checks the computed times alone, then that a written clip carries them. At 30 frames a
// second the even gap is 33.3 ms; the limits ask for a smallest gap above 18.3 ms and a largest
// above 55 ms.
TEST_P(IrregularFrames, KeepTheirTimesAndShowTheLampAsScheduled) {
    ClipFolder folder;
    ClipSpec spec = ShortClip(GetParam());
    spec.conditions.variableFrameRate = true;
    spec.conditions.dropFraction = 0.2;
    const std::vector<double> times = clipmaker::FrameTimes(spec);

    // 90 frames less a fifth; the gaps of a variable rate and of drops.
    ASSERT_EQ(times.size(), 72u);
    EXPECT_EQ(times.front(), 0.0);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    EXPECT_GT(*std::min_element(gaps.begin(), gaps.end()), 0.55 / spec.fps);
    EXPECT_GT(*std::max_element(gaps.begin(), gaps.end()), 1.65 / spec.fps);  // a dropped frame's gap
    // The last of the 90 places, 89/30 or about 2.967 s, is still filled, so dropping frames does
    // not shorten the clip.
    EXPECT_NEAR(times.back(), 89.0 / spec.fps, 1e-9);
    // The irregular times depend on the spec alone: the same seed repeats them and another changes
    // them.
    EXPECT_EQ(clipmaker::FrameTimes(spec), times);
    spec.seed = 2;
    EXPECT_NE(clipmaker::FrameTimes(spec), times);
    // Put back so that the clip below is written with the times computed above.
    spec.seed = 1;

    const Decoded clip = WriteAndDecode(spec, folder, "irregular");
    ASSERT_EQ(clip.times.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i) ASSERT_NEAR(clip.times[i], times[i], 0.0015) << "frame " << i;
    const LampLevels lamp = MeasureLamp(spec, clip);
    EXPECT_GT(lamp.litLowest, lamp.darkHighest + 80);
}

// MJPEG in AVI is left out because the clip maker refuses irregular frame times for it, which a
// later test checks.
INSTANTIATE_TEST_SUITE_P(ClipMaker, IrregularFrames, testing::Values(Codec::Vp8Webm, Codec::H264Mp4),
                         [](const testing::TestParamInfo<Codec>& p) { return std::string(Extension(p.param) + 1); });

// Noise and hand movement are switched on so that the comparison covers what the seed drives:
// equal specs must give equal bytes, and seed 7 must change them.
TEST(ClipMaker, SameSpecWritesTheSameFile) {
    ClipFolder folder;
    ClipSpec spec = ShortClip(Codec::MjpegAvi);
    spec.seconds = 1;
    spec.conditions.noise = 5;
    spec.conditions.handHeld = true;
    const auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    clipmaker::WriteClip(spec, (folder / "a.avi").string());
    clipmaker::WriteClip(spec, (folder / "b.avi").string());
    spec.seed = 7;
    clipmaker::WriteClip(spec, (folder / "c.avi").string());
    EXPECT_EQ(bytes(folder / "a.avi"), bytes(folder / "b.avi"));
    EXPECT_NE(bytes(folder / "a.avi"), bytes(folder / "c.avi"));
}

// ---- What the conditions do to the picture -----------------------------

// Each condition, filmed in MJPEG (which keeps the most of what was drawn),
// against the same clip without it.
struct ConditionCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Changes a copy of the plain spec; check then gets that changed spec with both decoded clips.
    std::function<void(ClipSpec&)> set;
    std::function<void(const ClipSpec& spec, const Decoded& with, const Decoded& without)> check;
};

// Mean grey of the picture's upper two fifths, away from the lamp.
double UpperMean(const Decoded& clip, std::size_t index) {
    const auto& f = clip.frames[index];
    // For a 320x240 clip these are the first 96 rows, or 30720 pixels.
    const auto end = f.begin() + std::ptrdiff_t(clip.width) * (clip.height * 2 / 5);
    return std::accumulate(f.begin(), end, 0.0) / double(end - f.begin());
}

// Mean of f(frame) over the frames whose time lies in [from, to).
double Average(const Decoded& clip, double from, double to, const std::function<double(std::size_t)>& f) {
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
        // The comma keeps the count under the same condition as the sum. The window is half open,
        // so a frame on the border of two adjoining windows belongs to the later one.
        if (clip.times[i] >= from && clip.times[i] < to) sum += f(i), ++count;
    }
    // The window must hold at least one frame, otherwise this is 0/0. At 30 frames a second, 0.2
    // to 0.5 s holds about nine.
    return sum / count;
}

// The spread of the difference between two frames of the same still scene,
// in a plain area: noise adds sqrt(2) sigma there.
double DifferenceSpread(const Decoded& clip, std::size_t a, std::size_t b) {
    double sum = 0, squares = 0;
    int count = 0;
    // Only the lowest quarter is used, rows 180 to 239 of 240.
    for (int y = clip.height * 3 / 4; y < clip.height; ++y) {
        for (int x = 0; x < clip.width; ++x) {
            const std::size_t p = std::size_t(y) * std::size_t(clip.width) + std::size_t(x);
            const double d = double(clip.frames[a][p]) - clip.frames[b][p];
            sum += d, squares += d * d, ++count;
        }
    }
    // This is the standard deviation: taking off the squared mean means that an even change in
    // brightness between the frames does not count as noise.
    return std::sqrt(squares / count - (sum / count) * (sum / count));
}

// Mean absolute difference of horizontal neighbours: how sharp frame `index` is.
double Sharpness(const Decoded& clip, std::size_t index) {
    // The value depends on the scene as well as the focus, so it is only good for comparing clips
    // of the same scene.
    double sum = 0;
    const auto& f = clip.frames[index];
    for (std::size_t p = 1; p < f.size(); ++p) sum += std::abs(int(f[p]) - int(f[p - 1]));
    return sum / double(f.size());
}

// The centre of the pixels brighter than 200 within `radius` of `near` in frame `index`.
Point BrightCentre(const Decoded& clip, std::size_t index, Point near, double radius) {
    double sx = 0, sy = 0, count = 0;
    for (int y = 0; y < clip.height; ++y) {
        for (int x = 0; x < clip.width; ++x) {
            if (std::hypot(x + 0.5 - near.x, y + 0.5 - near.y) > radius) continue;
            // Brighter pixels all weigh the same, so the result is the centre of the lamp's core
            // and not pulled about by its soft edge. At least one must be found, or the division
            // gives NaN, which fails the caller's EXPECT_NEAR.
            if (clip.frames[index][std::size_t(y) * std::size_t(clip.width) + std::size_t(x)] <= 200) continue;
            sx += x, sy += y, ++count;
        }
    }
    // Pixel centres lie half a pixel into each pixel.
    return {sx / count + 0.5, sy / count + 0.5};
}

const ConditionCase kConditions[] = {
    {"noise", [](ClipSpec& s) { s.conditions.noise = 8; },
     [](const ClipSpec&, const Decoded& with, const Decoded& without) {
         // Frames 3 and 4 lie before the first flash at 0.5 s, so only noise differs between them.
         // Two independent sigmas of 8 give 8 x 1.414, about 11.3; from 7.3 to 15.3 is accepted,
         // as compression alters the noise.
         EXPECT_NEAR(DifferenceSpread(with, 3, 4), 8 * std::sqrt(2.0), 4.0);
         EXPECT_LT(DifferenceSpread(without, 3, 4), 1.0);
     }},
    {"blur", [](ClipSpec& s) { s.conditions.blur = 3; },
     [](const ClipSpec&, const Decoded& with, const Decoded& without) {
         // Blurring evens out neighbouring pixels, so the blurred frame must keep less than 60 %
         // of the plain one's differences.
         EXPECT_LT(Sharpness(with, 0), 0.6 * Sharpness(without, 0));
     }},
    {"handHeld",
     [](ClipSpec& s) {
         s.conditions.handHeld = true;
         // Longer than the plain clip's 1.5 s, so the second flash from 1.7 to 2.3 s is in it and
         // the lamp is seen over a longer stretch of movement. The check does not use the plain
         // clip, so the lengths may differ.
         s.seconds = 2.5;
     },
     [](const ClipSpec& spec, const Decoded& with, const Decoded&) {
         // The lamp wanders with the picture: between the first lit frame
         // and the lit frame farthest from it, its bright core moves as
         // LampAt says.
         std::vector<std::size_t> lit;
         for (std::size_t i = 0; i < with.frames.size(); ++i) {
             if (clipmaker::LitShare(spec, int(i)) == 1) lit.push_back(i);
         }
         ASSERT_FALSE(lit.empty());
         const auto at = [&](std::size_t i) { return clipmaker::LampAt(spec, with.times[i]); };
         const auto apart = [](Point a, Point b) { return Point{b.x - a.x, b.y - a.y}; };
         const std::size_t first = lit.front();
         // Picks the largest distance from the first lit frame, where the movement stands out best
         // from the measuring error.
         const std::size_t farthest = *std::max_element(lit.begin(), lit.end(), [&](std::size_t a, std::size_t b) {
             return std::hypot(apart(at(first), at(a)).x, apart(at(first), at(a)).y) <
                    std::hypot(apart(at(first), at(b)).x, apart(at(first), at(b)).y);
         });
         const Point expected = apart(at(first), at(farthest));
         // The schedule itself must move the lamp by more than 4 pixels, or the comparison below
         // would prove little, and by less than a tenth of the width, 32 pixels of 320.
         EXPECT_GT(std::hypot(expected.x, expected.y), 4.0);
         EXPECT_LT(std::hypot(expected.x, expected.y), 0.1 * spec.width);
         // Comparing movements instead of places cancels a constant offset between the bright core
         // and the lamp's centre.
         const Point moved = apart(BrightCentre(with, first, at(first), spec.lampDiameter),
                                   BrightCentre(with, farthest, at(farthest), spec.lampDiameter));
         EXPECT_NEAR(moved.x, expected.x, 0.7);
         EXPECT_NEAR(moved.y, expected.y, 0.7);
         // Follows the lamp through LampAt, so it would read background instead of lamp if the
         // picture moved differently.
         const LampLevels lamp = MeasureLamp(spec, with);
         EXPECT_GT(lamp.litLowest, lamp.darkHighest + 60);
     }},
    {"exposurePumping", [](ClipSpec& s) { s.conditions.exposurePumping = true; },
     [](const ClipSpec&, const Decoded& with, const Decoded& without) {
         // Lit from 0.5 s: half a second later the picture is darker than
         // just before; without pumping it is not.
         const auto ratio = [](const Decoded& clip) {
             const auto upper = [&clip](std::size_t i) { return UpperMean(clip, i); };
             // The later window ends with the first flash at 1.1 s, so the lamp is lit throughout
             // it; the earlier one ends just as the flash starts.
             return Average(clip, 0.85, 1.1, upper) / Average(clip, 0.2, 0.5, upper);
         };
         EXPECT_LT(ratio(with), 0.85);
         EXPECT_NEAR(ratio(without), 1.0, 0.03);
     }},
    {"lights", [](ClipSpec& s) { s.conditions.steadyLight = s.conditions.flickerLight = true; },
     [](const ClipSpec& spec, const Decoded& with, const Decoded&) {
         // The steady light outshines the lit lamp in every frame; the
         // mains light varies from frame to frame as its exposure collects
         // more or less of the 100 Hz flicker.
         const clipmaker::detail::Layout layout = clipmaker::detail::LayOut(spec);
         // Again well inside the light's edge, as for the lamp.
         const double r = layout.lightDiameter * 0.3;
         const LampLevels lamp = MeasureLamp(spec, with);
         double flickerLow = 255, flickerHigh = 0;
         for (std::size_t i = 0; i < with.frames.size(); ++i) {
             // The bar is the lamp's dimmest fully lit frame, and each single frame has to clear
             // it.
             EXPECT_GT(with.Mean(i, layout.steadyLight, r), lamp.litLowest) << "frame " << i;
             const double flicker = with.Mean(i, layout.flickerLight, r);
             // At 30 frames a second 100 Hz makes 3 1/3 cycles a frame, so each frame starts a
             // third of a cycle further on and collects a different amount of light.
             flickerLow = std::min(flickerLow, flicker);
             flickerHigh = std::max(flickerHigh, flicker);
         }
         EXPECT_GT(flickerHigh - flickerLow, 20);
     }},
};

class Condition : public testing::TestWithParam<ConditionCase> {};

TEST_P(Condition, ShowsInThePicture) {
    ClipFolder folder;
    // Both specs start out equal, so the condition set below is what tells the clips apart. With
    // 1.5 s the first flash is in, with dark before and after it.
    ClipSpec without = ShortClip(Codec::MjpegAvi);
    without.seconds = 1.5;
    ClipSpec with = without;
    GetParam().set(with);
    // The two clips have different file names, so it does not matter which argument is evaluated
    // first.
    GetParam().check(with, WriteAndDecode(with, folder, "with"), WriteAndDecode(without, folder, "without"));
}

INSTANTIATE_TEST_SUITE_P(ClipMaker, Condition, testing::ValuesIn(kConditions),
                         [](const testing::TestParamInfo<ConditionCase>& p) { return p.param.name; });

// ---- Schedules ---------------------------------------------------------

// Lit intervals grouped into digits: pulses less than 0.7 s apart.
std::vector<int> Digits(const std::vector<Lit>& lit) {
    std::vector<int> digits;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        // The first pulse opens a digit without looking back, as there is no pulse before it.
        // Later ones open a digit only after a dark gap of more than 0.7 s.
        if (i == 0 || lit[i].start - lit[i - 1].end > 0.7) digits.push_back(0);
        ++digits.back();
    }
    return digits;
}

TEST(ClipMaker, SchedulesFollowTheUnitsTiming) {
    struct Case {
        std::vector<std::string> codes;
        std::vector<int> digits;
    };
    // Codes in a row simply continue the list of digits. The 0 in 3102 has no pulses, so it leaves
    // no group of its own: three digits come back, not four.
    for (const Case& c :
         {Case{{"1223"}, {1, 2, 2, 3}}, Case{{"1223", "4444"}, {1, 2, 2, 3, 4, 4, 4, 4}}, Case{{"3102"}, {3, 1, 2}}}) {
        SCOPED_TRACE(c.codes.front());
        const std::vector<Lit> lit = clipmaker::EngineCodes(c.codes, 1.5);
        EXPECT_EQ(Digits(lit), c.digits);
        EXPECT_DOUBLE_EQ(lit.front().start, 1.5);
        for (const Lit& l : lit) EXPECT_NEAR(l.end - l.start, 0.4, 1e-9);
    }
    // The third pulse starts at 3.0 s, two steps of 1 s after the 1.0 passed in, and stays lit for
    // half a second.
    const std::vector<Lit> abs = clipmaker::AbsPulses(3, 1.0);
    ASSERT_EQ(abs.size(), 3u);
    EXPECT_DOUBLE_EQ(abs[2].start, 3.0);
    EXPECT_DOUBLE_EQ(abs[2].end, 3.5);
    // A code may hold a 0 further on, as 3102 does, but not at its start, and a letter is refused
    // too.
    EXPECT_THROW(clipmaker::EngineCodes({"0123"}, 0), ClipError);
    EXPECT_THROW(clipmaker::EngineCodes({"12a3"}, 0), ClipError);

    // The clip runs 2 s past the last flash; a frame across a flash's start
    // is lit for the part of its exposure after it.
    ClipSpec spec;
    spec.fps = 20;
    spec.lit = {{1.01, 2.0}};
    // No length is set, so it follows from the last flash: 2.0 + 2 = 4 s, which at 20 frames a
    // second makes 80 frames.
    EXPECT_DOUBLE_EQ(clipmaker::ClipSeconds(spec), 4.0);
    EXPECT_EQ(clipmaker::FrameTimes(spec).size(), 80u);
    EXPECT_NEAR(clipmaker::LitShare(spec, 19), 0.0, 1e-9);
    // Frame 20 starts at 1.0 s and the flash at 1.01 s. A share of 0.6 fits an exposure of half
    // the 50 ms frame: 15 of 25 ms are lit. Frame 19 ends before the flash and frame 21, from 1.05
    // s, lies wholly in it.
    EXPECT_NEAR(clipmaker::LitShare(spec, 20), 0.6, 1e-9);
    EXPECT_NEAR(clipmaker::LitShare(spec, 21), 1.0, 1e-9);
}

// ---- Refusals ----------------------------------------------------------

TEST(ClipMaker, RefusesWhatItCannotWriteWithAClearReason) {
    ClipFolder folder;
    const auto failure = [](const ClipSpec& spec, const std::string& path) {
        try {
            clipmaker::WriteClip(spec, path);
        } catch (const ClipError& e) {
            return std::string(e.what());
        }
        // Contains none of the words searched for below, so a clip that is written after all fails
        // the check.
        return std::string("written");
    };
    ClipSpec vfr = ShortClip(Codec::MjpegAvi);
    vfr.conditions.variableFrameRate = true;
    EXPECT_NE(failure(vfr, (folder / "vfr.avi").string()).find("AVI"), std::string::npos);
    ClipSpec drops = ShortClip(Codec::MjpegAvi);
    drops.conditions.dropFraction = 0.1;
    EXPECT_NE(failure(drops, (folder / "drops.avi").string()).find("constant frame rate"), std::string::npos);
    // A refused spec must not leave an output file behind.
    EXPECT_FALSE(fs::exists(folder / "vfr.avi"));

    // The folder "missing" is not created by the test, and the writer is expected to report that
    // rather than create it. The message must name the full path.
    const std::string nowhere = (folder / "missing" / "clip.webm").string();
    const std::string reason = failure(ShortClip(Codec::Vp8Webm), nowhere);
    EXPECT_NE(reason.find("Could not open file \"" + nowhere + "\""), std::string::npos) << reason;

    ClipSpec odd = ShortClip(Codec::H264Mp4);
    // H.264 video commonly stores colour at half the width and height, so an odd width such as 321
    // does not divide evenly.
    odd.width = 321;
    EXPECT_NE(failure(odd, (folder / "odd.mp4").string()).find("width"), std::string::npos);
}

// ---- Command line ------------------------------------------------------

TEST(ClipMaker, OptionsFillTheSpec) {
    // The second argument is the folder that a relative output path is joined to: out/a.mp4
    // becomes /clips/out/a.mp4. No codec is named here, so it comes from the extension.
    const clipmaker::ClipJob job = clipmaker::ParseClipOptions(
        clipmaker::SplitBatchLine("--codes 1223,4444 --first-flash 1 --size 640x480 --fps 25 --seconds 9 "
                                  "--lamp 0.3,0.6 --lamp-size 12 --led --noise 4 --blur 1.5 --hand-held "
                                  "--exposure --steady-light --flicker --drop 0.1 --vfr --seed 9 out/a.mp4"),
        "/clips");
    const ClipSpec& s = job.spec;
    EXPECT_EQ(job.out, "/clips/out/a.mp4");
    EXPECT_EQ(s.codec, Codec::H264Mp4);
    EXPECT_EQ(Digits(s.lit), (std::vector<int>{1, 2, 2, 3, 4, 4, 4, 4}));
    EXPECT_DOUBLE_EQ(s.lit.front().start, 1.0);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    EXPECT_EQ(s.fps, 25);
    EXPECT_EQ(s.seconds, 9);
    EXPECT_EQ(s.lampX, 0.3);
    EXPECT_EQ(s.lampY, 0.6);
    EXPECT_EQ(s.lampDiameter, 12);
    EXPECT_TRUE(s.led);
    EXPECT_EQ(s.conditions.noise, 4);
    EXPECT_EQ(s.conditions.blur, 1.5);
    EXPECT_TRUE(s.conditions.handHeld && s.conditions.exposurePumping && s.conditions.steadyLight &&
                s.conditions.flickerLight && s.conditions.variableFrameRate);
    EXPECT_EQ(s.conditions.dropFraction, 0.1);
    EXPECT_EQ(s.seed, 9u);
    // The extension .clip tells nothing about the codec, so --codec supplies it; the absolute path
    // needs no base folder.
    EXPECT_EQ(clipmaker::ParseClipOptions({"--abs", "3", "--codec", "vp8", "/x/b.clip"}).spec.lit.size(), 3u);
    // A # after leading blanks makes the whole line a comment, even with valid options behind it.
    EXPECT_TRUE(clipmaker::SplitBatchLine("  # --abs 3 a.webm").empty());

    // Each bad line is refused naming what is wrong.
    const std::pair<std::string, std::string> bad[] = {
        {"--fps 0 a.webm", "--fps"},
        {"--size 320 a.webm", "--size"},
        {"--codes 12x3 a.webm", "--codes"},
        {"--abs 3 --codes 1223 a.webm", "--abs"},
        {"--bogus a.webm", "--bogus"},
        {"--noise a.webm", "--noise"},
        {"a.mkv", "extension"},
        {"--vfr a.avi", "AVI"},
        {"--seed 3", "output"},
    };
    // Each pair holds a line and the text its error must contain, so being refused for another
    // reason does not pass.
    for (const auto& [line, named] : bad) {
        try {
            clipmaker::ParseClipOptions(clipmaker::SplitBatchLine(line));
            // Reached only when parsing did not throw.
            ADD_FAILURE() << line << " was taken";
        } catch (const clipmaker::OptionError& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << line << ": " << e.what();
        }
    }
}

}  // namespace
