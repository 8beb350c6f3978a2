#include "platform/app/GLibLoop.h"

#include <glib.h>

#include "platform/app/Application.h"
#include "platform/app/TTimer.h"

namespace platform {

namespace {
// No C++ exception may unwind through GLib's C frames: whatever a handler
// throws ends here and is shown to the user.
template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        ShowFault(e.what());
    } catch (...) {
        ShowFault("an unknown error in an event handler");
    }
}

struct TimeoutData {
    GLibLoop* loop;
    TTimer* timer;
};
}  // namespace

GLibLoop::~GLibLoop() {
    for (auto& [timer, id] : sources_) g_source_remove(id);
}

Millis GLibLoop::NowMs() const { return g_get_monotonic_time() / 1000; }

void GLibLoop::Arm(TTimer& timer, Millis intervalMs) {
    Disarm(timer);
    auto* data = new TimeoutData{this, &timer};
    const unsigned id = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(intervalMs), &GLibLoop::OnTimeout,
                                           data, [](gpointer p) { delete static_cast<TimeoutData*>(p); });
    sources_[&timer] = id;
}

void GLibLoop::Disarm(TTimer& timer) {
    auto it = sources_.find(&timer);
    if (it == sources_.end()) return;
    g_source_remove(it->second);
    sources_.erase(it);
}

int GLibLoop::OnTimeout(void* p) {
    auto* data = static_cast<TimeoutData*>(p);
    GLibLoop* loop = data->loop;
    TTimer* timer = data->timer;
    const unsigned self = g_source_get_id(g_main_current_source());
    Guarded([timer] { timer->Fire(); });
    // The handler may have disabled or restarted the timer, which replaced this source.
    auto it = loop->sources_.find(timer);
    return (it != loop->sources_.end() && it->second == self) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void GLibLoop::Post(std::function<void()> call) {
    auto* heap = new std::function<void()>(std::move(call));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            Guarded(*static_cast<std::function<void()>*>(p));
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

void GLibLoop::ProcessMessages() {
    // Bounded, so a source that is always ready cannot trap the caller here.
    for (int i = 0; i < 10000 && g_main_context_iteration(nullptr, FALSE); ++i) {}
}

void GLibLoop::HandleMessage() { g_main_context_iteration(nullptr, TRUE); }

void GLibLoop::Sleep(Millis ms) {
    if (ms > 0) g_usleep(static_cast<gulong>(ms) * 1000);
}

}  // namespace platform
