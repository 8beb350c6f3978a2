#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "video/VideoReading.h"

namespace video {

// A video read off the window's thread: decoded and read on a thread of its
// own, its progress and end looked at from the window's (which polls, so the
// event loop never waits for it). The decoded clip stays, so the lamp can be
// chosen again and the clip read anew without decoding it again.
class VideoJob {
public:
    // Starts decoding and reading `path`.
    VideoJob(std::string path, diagnostics::Procedure procedure, diagnostics::SequenceSettings settings);
    // Cancels what runs and waits for it (decoding stops within a frame).
    ~VideoJob();
    VideoJob(const VideoJob&) = delete;
    VideoJob& operator=(const VideoJob&) = delete;

    // The share decoded so far, 0..1.
    double Progress() const { return progress_.load(); }
    // Whether the last run has ended; its reading is then Reading().
    bool Done() const { return done_.load(); }
    // Waits up to `limit` for the last run to end (not for the window's
    // thread, which polls Done): whether it has.
    bool Wait(std::chrono::milliseconds limit);
    // Stops decoding; the reading then ends as Cancelled.
    void Cancel() { cancel_ = true; }
    // After Done(). Its result names the file and the lamp.
    const VideoReading& Reading() const { return reading_; }
    // After Done(): the decoded clip (none when it could not be decoded).
    const TileClip* Clip() const { return clip_ ? &*clip_ : nullptr; }
    // After Done() with a clip: reads it again with the lamp near (x, y),
    // pixels of the first frame; Done() turns false until it has.
    void ReadNear(double x, double y);

private:
    void Join();
    void Ended();

    std::string path_;
    diagnostics::Procedure procedure_;
    diagnostics::SequenceSettings settings_;
    std::atomic<double> progress_{0};
    std::atomic<bool> done_{false};
    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    std::atomic<bool> cancel_{false};
    VideoReading reading_;
    std::optional<TileClip> clip_;
    std::thread thread_;
};

}  // namespace video
