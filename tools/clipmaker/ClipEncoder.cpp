#include "tools/clipmaker/ClipEncoder.h"

#include <gst/app/gstappsrc.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

namespace clipmaker::detail {

namespace {

// How long the end of the stream may take to reach the file once the last
// frame is handed over.
constexpr std::chrono::seconds kFinishTimeout{120};
// Frames handed over ahead of the encoder: enough to keep it busy, few
// enough to bound the memory a large picture takes.
constexpr std::uint64_t kQueuedFrames = 3;

void InitGStreamer() {
    static std::once_flag once;
    std::call_once(once, [] {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            const std::string reason = error ? error->message : "unknown reason";
            g_clear_error(&error);
            throw ClipError("cannot start GStreamer: " + reason);
        }
    });
}

// The Debian package that brings each element the pipeline uses.
const char* PackageOf(const std::string& factory) {
    if (factory == "x264enc") return "gstreamer1.0-plugins-ugly";
    if (factory == "appsrc" || factory == "videoconvert") return "gstreamer1.0-plugins-base";
    if (factory == "filesink") return "libgstreamer1.0-0";
    return "gstreamer1.0-plugins-good";  // vp8enc, webmmux, mp4mux, jpegenc, avimux
}

// Makes an element and hands it to `bin`.
GstElement* Add(GstElement* bin, const std::string& factory) {
    GstElement* element = gst_element_factory_make(factory.c_str(), nullptr);
    if (!element) {
        throw ClipError("the GStreamer element " + factory + " is missing (install the package " + PackageOf(factory) +
                        ")");
    }
    gst_bin_add(GST_BIN(bin), element);
    return element;
}

void SetArgument(GstElement* element, const char* property, const char* value) {
    gst_util_set_object_arg(G_OBJECT(element), property, value);
}

// The encoder and the muxer of a codec, with settings that keep encoding
// fast and the lamp clear.
std::pair<GstElement*, GstElement*> AddCodec(GstElement* bin, const ClipSpec& spec) {
    // About 0.2 bits a pixel: the lamp's edges survive, the files stay small.
    const double bitsPerSecond = 0.2 * spec.width * spec.height * spec.fps;
    switch (spec.codec) {
        case Codec::Vp8Webm: {
            GstElement* encoder = Add(bin, "vp8enc");
            // Real-time encoding at a fixed speed: a positive cpu-used would
            // let libvpx slow down to fill each frame's duration, as a live
            // encoder does, taking the clip's length in real time and making
            // the file depend on the machine's speed.
            SetArgument(encoder, "deadline", "1");
            SetArgument(encoder, "cpu-used", "-8");
            // libvpx's worker threads spin while they wait for each other: on
            // a busy machine more threads only cost time.
            SetArgument(encoder, "threads", "1");
            SetArgument(encoder, "target-bitrate", std::to_string(std::lround(bitsPerSecond)).c_str());
            // Times in 90 kHz ticks rather than frame periods: variable
            // intervals keep their length.
            SetArgument(encoder, "timebase", "1/90000");
            return {encoder, Add(bin, "webmmux")};
        }
        case Codec::H264Mp4: {
            GstElement* encoder = Add(bin, "x264enc");
            SetArgument(encoder, "speed-preset", "ultrafast");
            SetArgument(encoder, "pass", "qual");
            SetArgument(encoder, "quantizer", "21");
            GstElement* muxer = Add(bin, "mp4mux");
            SetArgument(muxer, "trak-timescale", "90000");
            return {encoder, muxer};
        }
        case Codec::MjpegAvi: {
            GstElement* encoder = Add(bin, "jpegenc");
            SetArgument(encoder, "quality", "85");
            return {encoder, Add(bin, "avimux")};
        }
    }
    throw ClipError("unknown codec");
}

GstCaps* PixelCaps(const ClipSpec& spec) {
    int numerator = 0, denominator = 1;
    gst_util_double_to_fraction(spec.fps, &numerator, &denominator);
    // Cairo's RGB24: one native-endian 32-bit word a pixel, 0xXXRRGGBB.
    const char* format = std::endian::native == std::endian::little ? "BGRx" : "xRGB";
    return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, "width", G_TYPE_INT, spec.width,
                               "height", G_TYPE_INT, spec.height, "framerate", GST_TYPE_FRACTION, numerator,
                               denominator, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
}

// "element: message (the debug text's last line)", the debug line usually
// holding the system's reason.
std::string Describe(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    std::string text =
        std::string(GST_OBJECT_NAME(GST_MESSAGE_SRC(message))) + ": " + (error ? error->message : "unknown error");
    if (debug) {
        std::string detail(debug);
        const std::size_t cut = detail.find_last_of('\n');
        if (cut != std::string::npos) detail.erase(0, cut + 1);
        if (!detail.empty()) text += " (" + detail + ")";
    }
    g_clear_error(&error);
    g_free(debug);
    return text;
}

}  // namespace

ClipEncoder::ClipEncoder(const ClipSpec& spec, const std::string& path)
    : path_(path), frameBytes_(static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height) * 4) {
    InitGStreamer();
    pipeline_.reset(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    GstBus* bus = gst_element_get_bus(pipeline_.get());
    gst_bus_set_sync_handler(bus, &ClipEncoder::OnMessage, this, nullptr);
    gst_object_unref(bus);
    GstElement* bin = pipeline_.get();

    source_ = Add(bin, "appsrc");
    GstCaps* caps = PixelCaps(spec);
    // The source's own limit is a backstop: Push waits before it is reached.
    g_object_set(source_, "caps", caps, "format", GST_FORMAT_TIME, "is-live", FALSE, "block", TRUE, "max-bytes",
                 static_cast<guint64>((kQueuedFrames + 1) * frameBytes_), nullptr);
    gst_caps_unref(caps);
    GstPad* pad = gst_element_get_static_pad(source_, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &ClipEncoder::OnFrameTaken, this, nullptr);
    gst_object_unref(pad);

    GstElement* convert = Add(bin, "videoconvert");
    const auto [encoder, muxer] = AddCodec(bin, spec);
    GstElement* sink = Add(bin, "filesink");
    g_object_set(sink, "location", path.c_str(), nullptr);
    if (!gst_element_link_many(source_, convert, encoder, muxer, sink, nullptr)) {
        throw ClipError("cannot join the GStreamer elements for " + path);
    }
    if (gst_element_set_state(bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        const std::lock_guard lock(mutex_);
        ThrowFailure();
        throw ClipError("GStreamer cannot start writing " + path);
    }
}

void ClipEncoder::PipelineFree::operator()(GstElement* pipeline) const {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

GstBusSyncReply ClipEncoder::OnMessage(GstBus*, GstMessage* message, gpointer self) {
    auto* encoder = static_cast<ClipEncoder*>(self);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_ERROR || type == GST_MESSAGE_EOS) {
        const std::lock_guard lock(encoder->mutex_);
        if (type == GST_MESSAGE_EOS) encoder->ended_ = true;
        if (type == GST_MESSAGE_ERROR && encoder->failure_.empty()) encoder->failure_ = Describe(message);
        encoder->changed_.notify_all();
    }
    // Nobody reads the bus's queue: everything worth knowing is taken here.
    return GST_BUS_DROP;
}

GstPadProbeReturn ClipEncoder::OnFrameTaken(GstPad*, GstPadProbeInfo*, gpointer self) {
    auto* encoder = static_cast<ClipEncoder*>(self);
    const std::lock_guard lock(encoder->mutex_);
    ++encoder->taken_;
    encoder->changed_.notify_all();
    return GST_PAD_PROBE_OK;
}

void ClipEncoder::ThrowFailure() const {
    if (!failure_.empty()) throw ClipError("cannot write " + path_ + ": " + failure_);
}

void ClipEncoder::Push(const Picture& picture, double time, double duration) {
    {
        // Should the pipeline fail, the source would never drain and a
        // blocked push never return: so wait here, where a failure wakes.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !failure_.empty() || pushed_ - taken_ < kQueuedFrames; });
        ThrowFailure();
    }
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, frameBytes_, nullptr);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        throw ClipError("cannot fill a GStreamer buffer for " + path_);
    }
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(map.data + rowBytes * static_cast<std::size_t>(y),
                    picture.data + static_cast<std::ptrdiff_t>(y) * picture.stride, rowBytes);
    }
    gst_buffer_unmap(buffer, &map);
    GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(std::llround(time * GST_SECOND));
    GST_BUFFER_DURATION(buffer) = static_cast<GstClockTime>(std::llround(duration * GST_SECOND));
    {
        const std::lock_guard lock(mutex_);
        ++pushed_;
    }
    if (gst_app_src_push_buffer(GST_APP_SRC(source_), buffer) != GST_FLOW_OK) {
        const std::lock_guard lock(mutex_);
        ThrowFailure();
        throw ClipError("GStreamer stopped taking frames for " + path_);
    }
}

void ClipEncoder::Finish() {
    if (gst_app_src_end_of_stream(GST_APP_SRC(source_)) != GST_FLOW_OK) {
        const std::lock_guard lock(mutex_);
        ThrowFailure();
        throw ClipError("GStreamer refused the end of the stream for " + path_);
    }
    std::unique_lock lock(mutex_);
    const bool over = changed_.wait_for(lock, kFinishTimeout, [this] { return !failure_.empty() || ended_; });
    ThrowFailure();
    if (!over) throw ClipError("GStreamer did not finish writing " + path_ + " in time");
}

}  // namespace clipmaker::detail
