#include "platform/audio/SdlAudioOutput.h"

#include <cstring>
#include <utility>

namespace platform {

SdlAudioOutput::~SdlAudioOutput() { Free(); }

bool SdlAudioOutput::Fail(std::string reason) {
    lastError_ = std::move(reason);
    return false;
}

bool SdlAudioOutput::Init() {
    Free();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(SDL_GetError());
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the stream sees exactly our format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return Fail(std::move(reason));
    }
    return true;
}

void SdlAudioOutput::Free() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for the audio thread to end
        device_ = 0;
    }
    fill_ = nullptr;
    current_ = 0;
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudioOutput::SetVolume(float volume) { volume_.store(std::clamp(volume, 0.0f, 1.0f)); }

StreamHandle SdlAudioOutput::CreateStream(FillProc fill) {
    if (device_ == 0) {
        Fail("the audio device is not open");
        return 0;
    }
    if (!fill) {
        Fail("no fill procedure");
        return 0;
    }
    // One stream at a time: a new one replaces the last, stopped.
    SDL_PauseAudioDevice(device_, 1);
    SDL_LockAudioDevice(device_);
    fill_ = std::move(fill);
    current_ = next_++;
    if (next_ == 0) next_ = 1;
    SDL_UnlockAudioDevice(device_);
    return current_;
}

void SdlAudioOutput::FreeStream(StreamHandle stream) {
    if (device_ == 0 || stream == 0 || stream != current_) return;
    SDL_PauseAudioDevice(device_, 1);
    SDL_LockAudioDevice(device_);  // once we hold it, the callback is not inside the fill procedure
    fill_ = nullptr;
    current_ = 0;
    SDL_UnlockAudioDevice(device_);
}

bool SdlAudioOutput::Play(StreamHandle stream) {
    if (device_ == 0 || stream == 0 || stream != current_) return Fail("not a live stream");
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Stop(StreamHandle stream) {
    if (device_ == 0 || stream == 0 || stream != current_) return;
    SDL_PauseAudioDevice(device_, 1);
}

void SDLCALL SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const std::span<std::int16_t> values(reinterpret_cast<std::int16_t*>(stream),
                                         static_cast<std::size_t>(len) / sizeof(std::int16_t));
    if (!out->fill_) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    out->fill_(values);
    ApplyVolume(values, out->volume_.load(std::memory_order_relaxed));
}

}  // namespace platform
