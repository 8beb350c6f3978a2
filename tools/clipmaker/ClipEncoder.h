#pragma once
#include <gst/gst.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "tools/clipmaker/ClipMaker.h"
#include "tools/clipmaker/Effects.h"

namespace clipmaker::detail {

// A GStreamer pipeline that takes drawn frames with their times and writes
// them to a file in the codec and container the ClipSpec names:
//   appsrc ! videoconvert ! encoder ! muxer ! filesink
// The encoders run at real-time settings. Any failure throws ClipError with
// GStreamer's reason; the pipeline is torn down with the object.
class ClipEncoder {
public:
    // Builds the pipeline and opens `path`.
    ClipEncoder(const ClipSpec& spec, const std::string& path);
    ClipEncoder(const ClipEncoder&) = delete;
    ClipEncoder& operator=(const ClipEncoder&) = delete;

    // Hands over one frame (pixels as FrameDrawer draws them), shown from
    // `time` for `duration` seconds. Waits while the encoder is a few frames
    // behind.
    void Push(const Picture& picture, double time, double duration);

    // Ends the stream and waits until the file is complete.
    void Finish();

private:
    // Stops the pipeline, then lets go of it: no GStreamer thread calls
    // back afterwards.
    struct PipelineFree {
        void operator()(GstElement* pipeline) const;
    };

    // Called on GStreamer's threads: an error or the end of the stream on
    // the bus, a frame leaving the source.
    static GstBusSyncReply OnMessage(GstBus* bus, GstMessage* message, gpointer self);
    static GstPadProbeReturn OnFrameTaken(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    // Throws the pipeline's error, if it has one. Call with mutex_ held.
    void ThrowFailure() const;

    std::string path_;
    std::size_t frameBytes_;

    // What GStreamer's threads report, guarded by mutex_. They may report
    // until the pipeline has stopped, so these outlive it.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string failure_;
    bool ended_ = false;
    std::uint64_t taken_ = 0;  // frames the source has passed on
    std::uint64_t pushed_ = 0;

    std::unique_ptr<GstElement, PipelineFree> pipeline_;
    GstElement* source_ = nullptr;  // owned by the pipeline
};

}  // namespace clipmaker::detail
