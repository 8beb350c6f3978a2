/*
 * Plays one stream of 16-bit samples through SDL, calling the library through function pointers
 * looked up at run time. Init loads the functions, starts the audio subsystem and opens the
 * device; CreateStream then installs a fill procedure, and Play unpauses the device so that SDL's
 * audio thread runs Callback. That thread shares the fill procedure, guarded by the device lock,
 * and the volume, which is atomic. Free undoes whatever Init achieved and may be called in any
 * state.
 */
#include "platform/audio/SdlAudioOutput.h"

#include <gmodule.h>

#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace platform {

// The SDL functions this output calls, looked up in the loaded library.
struct SdlFunctions {
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice = nullptr;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
};

namespace {

// Writes `fn` only on success and `error` only on failure, so a chain of calls joined by && stops
// at the first missing name and keeps that name in the reason.
template <class F>
bool Find(GModule* module, const char* name, F& fn, std::string& error) {
    gpointer symbol = nullptr;
    // A symbol may exist and still have a null address; that counts as missing, because the
    // pointer is going to be called.
    if (!g_module_symbol(module, name, &symbol) || !symbol) {
        error = std::string("no ") + name + " in the SDL library";
        return false;
    }
    fn = reinterpret_cast<F>(symbol);
    return true;
}

// Loads `library` once per process and keeps it (SDL's own threads may
// outlive any one output). Nothing when it cannot be loaded; `error` says why.
const SdlFunctions* LoadSdl(const std::string& library, std::string& error) {
    static std::mutex mutex;
    // Map entries do not move when others are added, so the pointer handed out below stays valid
    // while other libraries are loaded.
    static std::map<std::string, std::pair<SdlFunctions, std::string>> loaded;  // by library: functions, or why not
    const std::lock_guard lock(mutex);
    auto it = loaded.find(library);
    // A failure is remembered too: a second try with the same name returns the first reason
    // without opening the library again.
    if (it == loaded.end()) {
        SdlFunctions sdl;
        std::string why;
        // Local binding keeps the library's symbols from resolving names in modules loaded later.
        GModule* module = g_module_open(library.c_str(), static_cast<GModuleFlags>(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
        if (!module) {
            why = g_module_error();
        } else if (!(Find(module, "SDL_InitSubSystem", sdl.InitSubSystem, why) &&
                     Find(module, "SDL_QuitSubSystem", sdl.QuitSubSystem, why) &&
                     Find(module, "SDL_GetError", sdl.GetError, why) &&
                     Find(module, "SDL_OpenAudioDevice", sdl.OpenAudioDevice, why) &&
                     Find(module, "SDL_CloseAudioDevice", sdl.CloseAudioDevice, why) &&
                     Find(module, "SDL_PauseAudioDevice", sdl.PauseAudioDevice, why) &&
                     Find(module, "SDL_LockAudioDevice", sdl.LockAudioDevice, why) &&
                     Find(module, "SDL_UnlockAudioDevice", sdl.UnlockAudioDevice, why))) {
            g_module_close(module);
        } else {
            // From here on the module cannot be unloaded, so the stored function pointers never
            // dangle.
            g_module_make_resident(module);
        }
        it = loaded.emplace(library, std::pair{sdl, why}).first;
    }
    error = it->second.second;
    // An empty reason marks success, which is why every failing path above has to leave text in
    // `why`.
    return error.empty() ? &it->second.first : nullptr;
}

}  // namespace

SdlAudioOutput::~SdlAudioOutput() { Free(); }

bool SdlAudioOutput::Fail(std::string reason) {
    lastError_ = std::move(reason);
    return false;
}

bool SdlAudioOutput::Init() {
    // A repeated Init starts afresh: the old device is closed and its stream handle is no longer
    // live. The volume is kept.
    Free();
    std::string why;
    sdl_ = LoadSdl(library_, why);
    if (!sdl_) return Fail(library_ + ": " + why);
    if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail(sdl_->GetError());
    // Set only after success, so that Free balances each successful InitSubSystem with exactly one
    // QuitSubSystem.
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
    device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // Copied before the subsystem is shut down, since later SDL calls may replace the error
        // text.
        std::string reason = sdl_->GetError();
        sdl_->QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return Fail(std::move(reason));
    }
    return true;
}

void SdlAudioOutput::Free() {
    if (device_ != 0) {
        sdl_->CloseAudioDevice(device_);  // waits for the audio thread to end
        device_ = 0;
    }
    // No lock is needed here: with the device closed, no callback can be reading the procedure.
    fill_ = nullptr;
    current_ = 0;
    if (subsystem_) {
        sdl_->QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

// Out-of-range values are pulled to the nearest end, so 1.5 becomes 1.0. The callback picks up the
// new value at its next buffer, without the device lock.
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
    sdl_->PauseAudioDevice(device_, 1);
    // The callback runs under this same lock, so it never sees a half-replaced procedure.
    sdl_->LockAudioDevice(device_);
    fill_ = std::move(fill);
    current_ = next_++;
    // 0 means "no stream", so a counter that wraps round to it skips to 1.
    if (next_ == 0) next_ = 1;
    sdl_->UnlockAudioDevice(device_);
    return current_;
}

void SdlAudioOutput::FreeStream(StreamHandle stream) {
    // A stale handle, one whose stream has been replaced or freed, is ignored and cannot disturb
    // the current stream.
    if (device_ == 0 || stream == 0 || stream != current_) return;
    sdl_->PauseAudioDevice(device_, 1);
    sdl_->LockAudioDevice(device_);  // once we hold it, the callback is not inside the fill procedure
    fill_ = nullptr;
    current_ = 0;
    sdl_->UnlockAudioDevice(device_);
}

bool SdlAudioOutput::Play(StreamHandle stream) {
    if (device_ == 0 || stream == 0 || stream != current_) return Fail("not a live stream");
    sdl_->PauseAudioDevice(device_, 0);
    return true;
}

// Keeps the fill procedure and the handle, so Play can start the same stream again.
void SdlAudioOutput::Stop(StreamHandle stream) {
    if (device_ == 0 || stream == 0 || stream != current_) return;
    sdl_->PauseAudioDevice(device_, 1);
}

void SDLCALL SdlAudioOutput::Callback(void* self, Uint8* stream, int len) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // `len` counts bytes: a buffer of 1024 stereo frames is 4096 bytes, hence 2048 values.
    const std::span<std::int16_t> values(reinterpret_cast<std::int16_t*>(stream),
                                         static_cast<std::size_t>(len) / sizeof(std::int16_t));
    if (!out->fill_) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
        return;
    }
    out->fill_(values);
    // Relaxed order is enough, because no other data is published along with the volume.
    ApplyVolume(values, out->volume_.load(std::memory_order_relaxed));
}

}  // namespace platform
