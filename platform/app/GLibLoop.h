#pragma once
#include <map>

#include "platform/app/EventLoop.h"

namespace platform {

// The program's event loop: GLib's default main context, which also carries
// the GTK window events.
class GLibLoop : public EventLoop {
public:
    ~GLibLoop() override;
    Millis NowMs() const override;
    void Arm(TTimer& timer, Millis intervalMs) override;
    void Disarm(TTimer& timer) override;
    void Post(std::function<void()> call) override;
    void ProcessMessages() override;
    void HandleMessage() override;
    void Sleep(Millis ms) override;

private:
    static int OnTimeout(void* data);
    std::map<TTimer*, unsigned> sources_;
};

}  // namespace platform
