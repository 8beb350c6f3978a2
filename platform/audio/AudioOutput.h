#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace platform {

// A stream's fill procedure: writes interleaved 16-bit stereo values (left, right, ...) into the whole span.
// It runs on the audio thread, so it must not block, allocate or throw.
using FillProc = std::function<void(std::span<std::int16_t> values)>;

// Names a stream; 0 is never a stream.
using StreamHandle = std::uint32_t;

// The sound output the speedometer window drives: the default output device at 44100 Hz, 16-bit, stereo,
// and one stream at a time whose samples come from a fill procedure. Every call is made on the user-interface
// thread and none throws; a failure is reported by the result and LastError() gives the audio system's
// reason for it.
class AudioOutput {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~AudioOutput() = default;

    // Opens the default output device. False on failure. Calling it again while open reopens the device.
    virtual bool Init() = 0;
    // Closes the device and frees every stream; later stream calls do nothing. Nothing happens when closed.
    virtual void Free() = 0;
    // The output volume from 0 (silent) to 1 (the samples exactly as the fill procedure made them); kept
    // across Init and Free.
    virtual void SetVolume(float volume) = 0;
    // A new stream, stopped, that takes its samples from `fill`. 0 on failure (no device, for one).
    virtual StreamHandle CreateStream(FillProc fill) = 0;
    // Frees a stream; unknown or already freed handles (and 0) are ignored. Once it returns, the stream's fill
    // procedure is not running and will not be called again.
    virtual void FreeStream(StreamHandle stream) = 0;
    // Starts playing a stream. False for a handle that is not a live stream.
    virtual bool Play(StreamHandle stream) = 0;
    // Stops a stream; the output falls silent, the stream stays allocated. Unknown handles are ignored.
    virtual void Stop(StreamHandle stream) = 0;
    // Why the last call that reported a failure failed.
    virtual std::string LastError() const = 0;
};

// Applies a volume below 1 to values the fill procedure wrote: each is scaled and truncated toward zero.
// A volume of 1 (or more) leaves them exactly as they are.
inline void ApplyVolume(std::span<std::int16_t> values, float volume) {
    if (volume >= 1.0f) return;
    const double gain = std::max(0.0f, volume);
    for (std::int16_t& v : values) v = static_cast<std::int16_t>(std::trunc(v * gain));
}

}  // namespace platform
