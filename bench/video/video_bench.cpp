// The video reader's costs on one clip, each mode in a process of its own so
// that its peak memory is its own:
//   bench_video --decode CLIP   the same GStreamer pipeline into a fakesink: decoding alone, the limit
//   bench_video --read CLIP     the whole reading (decoding, tiles, lamp, codes)
// Each prints its wall time, CPU time and peak memory; --read also the
// analysis alone (the reading of the decoded tiles) per frame.
#include <gst/gst.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "video/TileDecoder.h"
#include "video/VideoReading.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Report(const char* what, double wall) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const double cpu = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                       static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    std::printf("%-28s wall %6.2f s   cpu %6.2f s   peak memory %5ld MB\n", what, wall, cpu, u.ru_maxrss / 1024);
}

int DecodeOnly(const std::string& clip) {
    gst_init(nullptr, nullptr);
    gchar* uri = gst_filename_to_uri(clip.c_str(), nullptr);
    const std::string description =
        std::string("uridecodebin uri=\"") + uri + "\" ! videoconvert ! video/x-raw,format=GRAY8 ! fakesink sync=false";
    g_free(uri);
    const auto start = std::chrono::steady_clock::now();
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        std::fprintf(stderr, "bench_video: %s\n", error ? error->message : "no pipeline");
        return 1;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool failed = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_ERROR;
    if (end) gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    Report("decoding into a fakesink", Seconds(start));
    return failed ? 1 : 0;
}

int Read(const std::string& clip) {
    const auto start = std::chrono::steady_clock::now();
    const video::Decoded decoded = video::DecodeTiles(clip);
    const double decodeWall = Seconds(start);
    const auto analysis = std::chrono::steady_clock::now();
    const video::VideoReading v = video::ReadClip(decoded.clip, diagnostics::Procedure::MotronicReading, {});
    const double analysisWall = Seconds(analysis);
    Report("the whole reading", Seconds(start));
    std::string codes;
    for (const auto& c : v.result.codes) codes += " " + c;
    std::printf("  %zu frames of %dx%d in tiles of %d px (%dx%d); decoding with tiles %.2f s\n", decoded.clip.Frames(),
                decoded.clip.layout.width, decoded.clip.layout.height, decoded.clip.layout.tile,
                decoded.clip.layout.across, decoded.clip.layout.down, decodeWall);
    std::printf("  analysis alone %.2f s, %.3f ms a frame; read: %s%s\n", analysisWall,
                1000 * analysisWall / static_cast<double>(std::max<std::size_t>(1, decoded.clip.Frames())),
                diagnostics::ToString(v.result.outcome), codes.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) return DecodeOnly(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return Read(argv[2]);
    std::fprintf(stderr, "usage: bench_video --decode CLIP | --read CLIP\n");
    return 2;
}
