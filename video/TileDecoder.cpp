/*
 * Turns a video file into brightness values per tile and frame by running a GStreamer pipeline and
 * pulling grey frames out of its end. The decoder's video pad appears only while the pipeline runs
 * and is linked from a callback, while DecodeTiles loops on the calling thread over bus messages,
 * the cancel flag and samples. The first usable sample fixes the tile layout for the whole clip.
 * Each frame kept after that adds one block of means and one time, so the two arrays stay in step.
 * Failures leave as VideoError, and the small owner structs release the GStreamer objects on the
 * way out.
 */
#include "video/TileDecoder.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>

#include "video/PluginPackages.h"

namespace video {

namespace {

// Several decoding threads may arrive here together: one runs gst_init and the others wait until
// it has finished.
void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// Owns one reference of a GStreamer object.
template <class T>
struct Ref {
    T* p = nullptr;
    explicit Ref(T* object = nullptr) : p(object) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() {
        if (p) gst_object_unref(p);
    }
};

struct SampleRef {
    GstSample* p = nullptr;
    ~SampleRef() {
        if (p) gst_sample_unref(p);
    }
};

struct MessageRef {
    GstMessage* p = nullptr;
    ~MessageRef() {
        if (p) gst_message_unref(p);
    }
};

// A pipeline that is stopped and freed however decoding ends.
struct Pipeline {
    GstElement* element = nullptr;
    ~Pipeline() {
        if (!element) return;
        // GStreamer wants an element back in the NULL state before its last reference goes; this
        // also stops the streaming threads. The elements added to the pipeline go with it.
        gst_element_set_state(element, GST_STATE_NULL);
        gst_object_unref(element);
    }
};

// The reference returned is a floating one that gst_bin_add takes over. DecodeTiles adds each
// element before making the next, so the pipeline already owns the earlier ones when a later call
// throws.
GstElement* Make(const char* factory) {
    GstElement* e = gst_element_factory_make(factory, nullptr);
    if (!e) throw VideoError(VideoError::Kind::MissingPlugin, factory, "gstreamer1.0-plugins-base");
    return e;
}

// Links the decoder's video to the converter; other streams (sound) end in
// a sink of their own that drops them, so they never stall the pipeline.
void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer convert) {
    // A new pad may not have settled its caps yet; what it could deliver is then asked for
    // instead, and the first entry decides whether it is video.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const bool isVideo = caps && gst_caps_get_size(caps) > 0 &&
                         g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/");
    if (caps) gst_caps_unref(caps);
    GstElement* target = static_cast<GstElement*>(convert);
    Ref<GstPad> sink(gst_element_get_static_pad(target, "sink"));
    // The first video stream takes the converter's only input, so a second one is dropped like
    // sound.
    if (!isVideo || gst_pad_is_linked(sink.p)) {
        GstElement* drop = gst_element_factory_make("fakesink", nullptr);
        if (!drop) return;
        // Without sync the sink does not wait for the clock, and without async it does not hold up
        // the pipeline's change of state until data reaches it.
        g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
        // gst_element_get_parent returns a reference of its own, hence the unref once the sink is
        // in place.
        GstBin* bin = GST_BIN(gst_element_get_parent(decoder));
        gst_bin_add(bin, drop);
        // An element added to a running pipeline still stands in the NULL state and would refuse
        // data until it is brought up to its parent's.
        gst_element_sync_state_with_parent(drop);
        gst_object_unref(bin);
        Ref<GstPad> dropPad(gst_element_get_static_pad(drop, "sink"));
        gst_pad_link(pad, dropPad.p);
        return;
    }
    gst_pad_link(pad, sink.p);
}

// The tile side for a picture and a clip of about `frames` frames.
int TileSide(int width, int height, double frames, const DecodeOptions& o) {
    // Division rounded up: with 320 tiles at most, a width of 1920 gives a side of 6 and 1921
    // gives 7.
    int tile = std::max(1, (width + o.maxTilesAcross - 1) / std::max(1, o.maxTilesAcross));
    const double perFrame = static_cast<double>(o.budgetBytes) / std::max(1.0, frames);
    // A frame may use its share of the budget, one byte per tile. For 1920x1080, 3960 frames and
    // 48 MiB that is about 12710 tiles, so the side is sqrt(2073600 / 12710), about 12.8, rounded
    // up to 13. This leaves 147 x 83 = 12201 tiles.
    const double needed = std::sqrt(static_cast<double>(width) * height / std::max(1.0, perFrame));
    tile = std::max(tile, static_cast<int>(std::ceil(needed)));
    // A tile no larger than the shorter side leaves at least one whole tile each way, so `across`
    // cannot end up 0, which DecodeTiles takes to mean that no layout is set yet.
    return std::min(tile, std::max(1, std::min(width, height)));
}

// Adds one grey frame's tile means to the clip.
void AddFrame(TileClip& clip, const GstVideoFrame& frame, std::vector<std::uint32_t>& sums) {
    const TileLayout& l = clip.layout;
    const auto* pixels = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    // Rows may be padded in memory, so the next one lies a stride further on, not a picture width.
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    // The caller lends the same buffer for every frame, sized to the layout's cells, so the last
    // frame's sums must go first.
    std::fill(sums.begin(), sums.end(), 0u);
    // Every other row of a tile taller than two: the mean stays the full
    // picture's (no row is skipped over a whole tile), at half the cost.
    const int step = l.tile > 2 ? 2 : 1;
    for (int y = 0; y < l.down * l.tile; y += step) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint32_t* tiles = sums.data() + static_cast<std::size_t>(y / l.tile) * static_cast<std::size_t>(l.across);
        for (int tx = 0; tx < l.across; ++tx, row += l.tile) {
            std::uint32_t sum = 0;
            for (int k = 0; k < l.tile; ++k) sum += row[k];
            tiles[tx] += sum;
        }
    }
    const std::uint32_t area =
        static_cast<std::uint32_t>((l.tile + step - 1) / step) * static_cast<std::uint32_t>(l.tile);
    // Exactly Cells() values are appended per frame, row after row; TileClip::Frame finds frame i
    // by that fixed block size.
    for (const std::uint32_t sum : sums) clip.means.push_back(static_cast<std::uint8_t>((sum + area / 2) / area));
}

std::string MessageText(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    // Both the error and the debug text are handed over as copies to be freed here. The message
    // must be of the error type, which the callers see to.
    gst_message_parse_error(message, &error, &debug);
    std::string text = error ? error->message : "unknown GStreamer error";
    if (error) g_error_free(error);
    g_free(debug);
    return text;
}

}  // namespace

Decoded DecodeTiles(const std::string& path, const DecodeOptions& options) {
    InitOnce();
    std::error_code ec;
    // With an error code the check answers false instead of throwing filesystem_error, so a path
    // that cannot be examined also ends as NoFile.
    if (!std::filesystem::is_regular_file(path, ec)) throw VideoError(VideoError::Kind::NoFile, path);
    GError* uriError = nullptr;
    // uridecodebin takes a URI; the conversion makes a relative path absolute and escapes
    // characters such as spaces.
    gchar* uri = gst_filename_to_uri(path.c_str(), &uriError);
    if (!uri) {
        const std::string why = uriError ? uriError->message : path;
        if (uriError) g_error_free(uriError);
        throw VideoError(VideoError::Kind::Unreadable, why);
    }

    // Declared before the bus and the samples, so it is torn down after them on every way out.
    Pipeline pipeline{gst_pipeline_new(nullptr)};
    GstElement* source = Make("uridecodebin");
    g_object_set(source, "uri", uri, nullptr);
    g_free(uri);
    gst_bin_add(GST_BIN(pipeline.element), source);
    GstElement* convert = Make("videoconvert");
    gst_bin_add(GST_BIN(pipeline.element), convert);
    GstElement* filter = Make("capsfilter");
    gst_bin_add(GST_BIN(pipeline.element), filter);
    GstElement* sink = Make("appsink");
    gst_bin_add(GST_BIN(pipeline.element), sink);
    // One plane with one byte per pixel is what AddFrame reads; the caps filter makes videoconvert
    // deliver it whatever the codec's own format.
    GstCaps* grey = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "GRAY8", nullptr);
    g_object_set(filter, "caps", grey, nullptr);
    gst_caps_unref(grey);
    // Frames come as fast as they decode. When six wait unread the decoder blocks rather than
    // dropping one, which bounds memory and keeps the clip complete.
    g_object_set(sink, "sync", FALSE, "max-buffers", 6, "drop", FALSE, nullptr);
    if (!gst_element_link_many(convert, filter, sink, nullptr))
        throw VideoError(VideoError::Kind::MissingPlugin, "videoconvert", "gstreamer1.0-plugins-base");
    // Connected before the pipeline starts, since the source adds its pads only once it has looked
    // into the file.
    g_signal_connect(source, "pad-added", G_CALLBACK(OnPadAdded), convert);

    Ref<GstBus> bus(gst_element_get_bus(pipeline.element));
    if (gst_element_set_state(pipeline.element, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // GStreamer says why on the bus.
        MessageRef m{gst_bus_pop_filtered(bus.p, GST_MESSAGE_ERROR)};
        if (m.p) throw VideoError(VideoError::Kind::Unreadable, MessageText(m.p));
        throw VideoError(VideoError::Kind::NoPicture, "");
    }

    Decoded out;
    TileClip& clip = out.clip;
    std::vector<std::uint32_t> sums;
    std::optional<GstClockTime> first;
    gint64 duration = -1;
    std::string missingDetail, missingName;
    for (;;) {
        // Errors and missing plugins first: they end decoding with their reason.
        while (true) {
            MessageRef m{
                gst_bus_pop_filtered(bus.p, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT))};
            if (!m.p) break;
            if (GST_MESSAGE_TYPE(m.p) == GST_MESSAGE_ELEMENT) {
                if (gst_is_missing_plugin_message(m.p)) {
                    // The notice alone does not end decoding: a file whose sound has no decoder
                    // may still give its picture. It is kept to explain an error that follows, or
                    // an end without a single frame.
                    gchar* detail = gst_missing_plugin_message_get_installer_detail(m.p);
                    gchar* name = gst_missing_plugin_message_get_description(m.p);
                    if (detail) missingDetail = detail;
                    if (name) missingName = name;
                    g_free(detail);
                    g_free(name);
                }
                continue;
            }
            if (!missingName.empty()) {
                const std::string package = PackageForMissing(missingDetail);
                throw VideoError(VideoError::Kind::MissingPlugin, missingName, package);
            }
            throw VideoError(VideoError::Kind::Unreadable, MessageText(m.p));
        }
        if (options.cancel && options.cancel->load()) {
            out.cancelled = true;
            break;
        }
        // Waiting at most 100 ms brings the loop back to the bus and the cancel flag even when no
        // frame arrives.
        SampleRef sample{gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 100 * GST_MSECOND)};
        if (!sample.p) {
            // No sample means either that the wait ran out or that the stream is over; only the
            // second ends the loop.
            if (gst_app_sink_is_eos(GST_APP_SINK(sink))) break;
            continue;
        }
        GstVideoInfo info;
        GstCaps* caps = gst_sample_get_caps(sample.p);
        GstBuffer* buffer = gst_sample_get_buffer(sample.p);
        if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) continue;
        if (clip.layout.across == 0) {
            if (duration < 0) gst_element_query_duration(pipeline.element, GST_FORMAT_TIME, &duration);
            const double fps = info.fps_n > 0 && info.fps_d > 0 ? static_cast<double>(info.fps_n) / info.fps_d : 0;
            clip.nominalPeriod = fps > 0 ? 1.0 / fps : 0;
            // The frame count is an estimate with a tenth to spare: 10 s at 30 fps gives 330. With
            // neither length nor rate known, 120 s at 60 fps give 7920. More frames than that are
            // still taken, and the arrays then grow.
            const double seconds = duration > 0 ? static_cast<double>(duration) / GST_SECOND : 120.0;
            const double frames = seconds * (fps > 0 ? fps : 60.0) * 1.1;
            TileLayout& l = clip.layout;
            l.width = GST_VIDEO_INFO_WIDTH(&info);
            l.height = GST_VIDEO_INFO_HEIGHT(&info);
            l.tile = TileSide(l.width, l.height, frames, options);
            l.across = l.width / l.tile;
            l.down = l.height / l.tile;
            sums.assign(l.Cells(), 0);
            // Room for the whole clip at once: growing by doubling would
            // hold the old and the new copy together, half of it unused.
            const auto expected = static_cast<std::size_t>(frames);
            clip.times.reserve(expected);
            clip.means.reserve(std::min(expected * l.Cells(), options.budgetBytes));
        }
        if (GST_VIDEO_INFO_WIDTH(&info) != clip.layout.width || GST_VIDEO_INFO_HEIGHT(&info) != clip.layout.height)
            throw VideoError(VideoError::Kind::SizeChanges, "");
        const GstClockTime pts = GST_BUFFER_PTS(buffer);
        double time = 0;
        if (GST_CLOCK_TIME_IS_VALID(pts)) {
            if (!first) first = pts;
            // Times are unsigned, so a stamp before the first one would wrap to a huge value; it
            // becomes 0 instead, and the check below drops it once a frame is stored.
            time = pts >= *first ? static_cast<double>(pts - *first) / GST_SECOND : 0.0;
        } else if (!clip.times.empty()) {
            // A frame without a stamp is placed one period after the last one kept, or 1/30 s when
            // the rate is unknown.
            time = clip.times.back() + (clip.nominalPeriod > 0 ? clip.nominalPeriod : 1.0 / 30);
        }
        // A frame out of order (or a repeat) keeps the clip's times rising.
        if (!clip.times.empty() && time <= clip.times.back()) continue;
        GstVideoFrame frame;
        // Skipped before anything is appended, so a frame that cannot be mapped leaves neither
        // means nor a time.
        if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) continue;
        AddFrame(clip, frame, sums);
        gst_video_frame_unmap(&frame);
        clip.times.push_back(time);
        if (options.progress && duration > 0)
            options.progress(std::min(1.0, time * GST_SECOND / static_cast<double>(duration)));
    }
    // A cancelled run may return an empty clip, but a finished one without frames is an error.
    if (!out.cancelled && clip.Frames() == 0) {
        if (!missingName.empty())
            throw VideoError(VideoError::Kind::MissingPlugin, missingName, PackageForMissing(missingDetail));
        throw VideoError(VideoError::Kind::NoPicture, "");
    }
    // The last frame begins before the clip's end, so the shares reported above can stop short of
    // 1; with an unknown duration none were reported.
    if (options.progress && !out.cancelled) options.progress(1.0);
    return out;
}

}  // namespace video
