/*
 * Imitates a sound device by logging calls as text and holding at most one stream, whose samples
 * are made on request and not by an audio thread. CreateStream keeps the fill procedure, Play lets
 * Pull run it, and Stop, FreeStream or Free silence it again. Failures are set up through the two
 * fail strings, which also become the error text.
 */
#include "platform/audio/FakeAudioOutput.h"

#include <utility>

#include "platform/util/Numbers.h"

namespace platform {

bool FakeAudioOutput::Init() {
    calls_.push_back("Init");
    if (!failInit.empty()) {
        lastError_ = failInit;
        return false;
    }
    open_ = true;
    return true;
}

void FakeAudioOutput::Free() {
    calls_.push_back("Free");
    open_ = false;
    playing_ = false;
    fill_ = nullptr;
    current_ = 0;
}

void FakeAudioOutput::SetVolume(float volume) {
    // The log gets the volume as requested, the field a clamped one: 1.5 is stored as 1.
    calls_.push_back("SetVolume " + FormatFixed(volume, 2));
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

StreamHandle FakeAudioOutput::CreateStream(FillProc fill) {
    // A failed call uses up a number too: if 3 fails, the next stream is 4.
    const StreamHandle handle = next_++;
    calls_.push_back("CreateStream " + std::to_string(handle));
    if (!failCreateStream.empty() || !open_ || !fill) {
        lastError_ = !failCreateStream.empty() ? failCreateStream : "the audio device is not open";
        calls_.back() = "CreateStream failed";
        return 0;
    }
    // Replaces an earlier stream, whose handle then no longer matches.
    fill_ = std::move(fill);
    current_ = handle;
    playing_ = false;
    return handle;
}

void FakeAudioOutput::FreeStream(StreamHandle stream) {
    calls_.push_back("FreeStream " + std::to_string(stream));
    if (stream == 0 || stream != current_) return;
    fill_ = nullptr;
    current_ = 0;
    playing_ = false;
}

bool FakeAudioOutput::Play(StreamHandle stream) {
    calls_.push_back("Play " + std::to_string(stream));
    if (!open_ || stream == 0 || stream != current_) {
        lastError_ = "not a live stream";
        return false;
    }
    playing_ = true;
    return true;
}

void FakeAudioOutput::Stop(StreamHandle stream) {
    calls_.push_back("Stop " + std::to_string(stream));
    if (open_ && stream != 0 && stream == current_) playing_ = false;
}

std::vector<std::int16_t> FakeAudioOutput::Pull(std::size_t frames, std::size_t bufferFrames) {
    std::vector<std::int16_t> out(frames * kChannels, 0);
    // The result is already silence. A buffer size of 0 must stop here, since the loop below would
    // not advance.
    if (!playing_ || !fill_ || bufferFrames == 0) return out;
    for (std::size_t at = 0; at < out.size(); at += bufferFrames * kChannels) {
        // The last buffer may be shorter: 1000 frames in buffers of 512 give 1024 values, then
        // 976.
        const std::span<std::int16_t> buffer(out.data() + at, std::min(bufferFrames * kChannels, out.size() - at));
        fill_(buffer);
        ApplyVolume(buffer, volume_);
    }
    return out;
}

}  // namespace platform
