#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

namespace platform {

// An in-process sound output for window tests on virtual time: it records every call as a line of text
// ("Init", "SetVolume 0.37", "CreateStream 1", "Play 1", "Stop 1", "FreeStream 1", "Free"), can be told to
// fail, and plays nothing by itself: a test pulls frames from the playing stream when it wants to hear it.
class FakeAudioOutput : public AudioOutput {
public:
    bool Init() override;
    void Free() override;
    void SetVolume(float volume) override;
    StreamHandle CreateStream(FillProc fill) override;
    void FreeStream(StreamHandle stream) override;
    bool Play(StreamHandle stream) override;
    void Stop(StreamHandle stream) override;
    std::string LastError() const override { return lastError_; }

    // Failures to report next, with their reasons; an empty reason means success.
    std::string failInit;
    std::string failCreateStream;

    // `frames` stereo frames as the device would play them now: the live stream's fill procedure called in
    // buffers of `bufferFrames`, with the volume applied, while it plays; silence otherwise.
    std::vector<std::int16_t> Pull(std::size_t frames, std::size_t bufferFrames = 1024);

    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    bool Open() const { return open_; }
    bool Playing() const { return playing_; }
    float Volume() const { return volume_; }
    StreamHandle LiveStream() const { return current_; }

private:
    std::vector<std::string> calls_;
    bool open_ = false;
    bool playing_ = false;
    float volume_ = 1.0f;
    FillProc fill_;
    StreamHandle current_ = 0;
    StreamHandle next_ = 1;
    std::string lastError_;
};

}  // namespace platform
