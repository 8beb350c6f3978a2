#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/app/Cancellation.h"
#include "platform/app/Desktop.h"
#include "platform/app/EventLoop.h"
#include "platform/app/TTimer.h"

namespace platform {

// The application object every window talks to: the event loop with its clock,
// and the desktop services. One exists while the program (or a test) runs.
class TApplication {
public:
    TApplication(std::unique_ptr<EventLoop> loop, std::unique_ptr<Desktop> desktop);
    ~TApplication();

    EventLoop& Loop() { return *loop_; }
    Desktop& Desk() { return *desktop_; }

    void ProcessMessages() { loop_->ProcessMessages(); }
    void HandleMessage() { loop_->HandleMessage(); }
    void Sleep(Millis ms) { loop_->Sleep(ms); }
    Millis NowMs() const { return loop_->NowMs(); }
    void MessageBox(const std::string& text, const std::string& title = "TORVAN") { desktop_->MessageBox(text, title); }
    bool OpenDocument(const std::string& uri) { return desktop_->OpenDocument(uri); }

    // Asks the running main loop to end (the main window closed or a signal came).
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // Dispatches events, sleeping in HandleMessage between them, until `done()`
    // holds; true then. Returns false as soon as the program is ending or
    // `cancel` is set, so no wait outlives its window or the program.
    template <class Done>
    bool WaitUntil(Done&& done, const Cancellation* cancel = nullptr) {
        while (!done()) {
            if (Stopping(cancel)) return false;
            HandleMessage();
        }
        return true;
    }
    // Dispatches events until the clock reads `at` or later; true then. Like
    // WaitUntil it returns false as soon as the program is ending or `cancel`
    // is set. Waits nest: one inside a handler that runs during another is
    // fine, the outer one rearms its wake-up when it gets control back.
    bool WaitTill(Millis at, const Cancellation* cancel = nullptr);
    // Whether a wait under `cancel` must end now.
    bool Stopping(const Cancellation* cancel) const { return terminated_ || (cancel && cancel->Cancelled()); }

    // The one place a fault that escaped an event handler is shown: a message
    // box naming it. The program goes on.
    void ShowFault(const std::string& what);

private:
    std::unique_ptr<EventLoop> loop_;
    std::unique_ptr<Desktop> desktop_;
    bool terminated_ = false;
    // Wakes the loop for WaitTill; made on first use.
    std::unique_ptr<TTimer> wake_;
};

// Shows a fault that escaped an event handler (see TApplication::ShowFault);
// on standard error when no application object exists.
void ShowFault(const std::string& what);

// The program's file version: major, minor, release, build.
std::array<int, 4> FileVersion();

// The single application object; set by the constructor, cleared by the destructor.
extern TApplication* Application;

}  // namespace platform
