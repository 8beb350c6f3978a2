/*
 * Runs decoding and reading on one worker thread at a time. The worker fills the clip and the
 * reading first and sets done_ last, so other threads may look at them once Done() is true.
 */
#include "video/VideoJob.h"

namespace video {

VideoJob::VideoJob(std::string path, diagnostics::Procedure procedure, diagnostics::SequenceSettings settings)
    : path_(std::move(path)), procedure_(procedure), settings_(settings) {
    thread_ = std::thread([this] {
        DecodeOptions options;
        options.cancel = &cancel_;
        options.progress = [this](double share) { progress_ = share; };
        try {
            Decoded decoded = DecodeTiles(path_, options);
            if (decoded.cancelled) {
                reading_ = NotRead(procedure_, settings_, nullptr);
            } else {
                clip_ = std::move(decoded.clip);
                reading_ = ReadClip(*clip_, procedure_, settings_);
            }
        } catch (const VideoError& e) {
            reading_ = NotRead(procedure_, settings_, &e);
        }
        NameSource(reading_, path_);
        Ended();
    });
}

VideoJob::~VideoJob() {
    // Raised before joining, or the wait would last for the whole decoding.
    cancel_ = true;
    Join();
}

void VideoJob::Ended() {
    // Setting done_ under the mutex keeps Wait from missing the notice between its check and its
    // sleep.
    std::lock_guard lock(doneMutex_);
    done_ = true;
    doneChanged_.notify_all();
}

bool VideoJob::Wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(doneMutex_);
    return doneChanged_.wait_for(lock, limit, [this] { return done_.load(); });
}

void VideoJob::Join() {
    if (thread_.joinable()) thread_.join();
}

void VideoJob::ReadNear(double x, double y) {
    if (!done_ || !clip_) return;
    // The ended thread is still joinable, and assigning over a joinable std::thread terminates the
    // program.
    Join();
    done_ = false;
    thread_ = std::thread([this, x, y] {
        reading_ = ReadClip(*clip_, procedure_, settings_, std::make_pair(x, y));
        NameSource(reading_, path_);
        Ended();
    });
}

}  // namespace video
