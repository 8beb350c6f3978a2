#pragma once
#include <SDL.h>

#include <atomic>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace platform {

struct SdlFunctions;

// The sound output on SDL2's audio subsystem: the default playback device, signed 16-bit in the machine's
// byte order, two channels, 44100 Hz (SDL converts when the hardware differs). The device plays the one live
// stream while it is started and silence otherwise. The audio callback only calls the stream's fill
// procedure and applies the volume; the user-interface side swaps streams under SDL's device lock.
//
// SDL is loaded (GModule) the first time a device is opened, not when the program starts: its sound
// back ends bring some thirty libraries that only the speedometer window needs. When it cannot be loaded,
// Init fails and LastError gives the loader's reason.
class SdlAudioOutput : public AudioOutput {
public:
    // The library Debian's libsdl2-2.0-0 installs.
    static constexpr const char* kLibrary = "libSDL2-2.0.so.0";
    explicit SdlAudioOutput(std::string library = kLibrary) : library_(std::move(library)) {}
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Init() override;
    void Free() override;
    void SetVolume(float volume) override;
    StreamHandle CreateStream(FillProc fill) override;
    void FreeStream(StreamHandle stream) override;
    bool Play(StreamHandle stream) override;
    void Stop(StreamHandle stream) override;
    std::string LastError() const override { return lastError_; }

    // The number of frames per callback buffer the device asks for.
    static constexpr int kBufferFrames = 1024;

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int len);
    bool Fail(std::string reason);

    std::string library_;
    const SdlFunctions* sdl_ = nullptr;  // the loaded library's functions, once Init has loaded it
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    std::atomic<float> volume_{1.0f};
    static_assert(std::atomic<float>::is_always_lock_free);
    // Read by the callback, written only under SDL_LockAudioDevice.
    FillProc fill_;
    StreamHandle current_ = 0;  // the live stream, 0 when none
    StreamHandle next_ = 1;
    std::string lastError_;
};

}  // namespace platform
