#pragma once
#include <array>
#include <functional>
#include <string>

#include "adapter/AdapterPort.h"
#include "platform/app/Application.h"
#include "platform/app/TTimer.h"

namespace setup {

// What the setup window shows of the adapter.
struct AdapterStatus {
    bool shown = false;    // the status line is shown (it is hidden while a detection runs)
    std::string text;      // the adapter's name, or "Can't open COM Port!"
    std::string reason;    // a second line: why it failed, or what the port cannot do
    std::string detail;    // the whole of that, for a tooltip
    bool failed = false;   // the text says "Can't open COM Port!"
    std::array<bool, 3> lamps{};  // inputs #1..#3 as the pin monitor last read them
    bool operator==(const AdapterStatus&) const = default;
};

// The setup window's work with the adapter, which also runs before (and
// without) the window: connecting to a port (reopen, detect, outputs off),
// expert mode's port switching and the pin monitor that polls the inputs
// every 200 ms. The window shows Status() and is told of changes through
// OnChange.
class AdapterConnection {
public:
    AdapterConnection(adapter::AdapterPort& port, platform::TApplication& app);
    AdapterConnection(const AdapterConnection&) = delete;
    AdapterConnection& operator=(const AdapterConnection&) = delete;

    // Closes the port, takes the device from `portText` (the port list's text,
    // cut at "=" when it holds one), detects the adapter and switches its
    // outputs off; the status shows its name or why it failed. The pin monitor
    // pauses for the whole connection (its queries would take the identify
    // answer) and runs afterwards when it ran before, or when expert mode is
    // on while the window is shown. True when connected.
    bool Connect(const std::string& portText);
    // Expert mode switched: on opens the port (outputs off) and starts the
    // monitor (after a connection under way, if any); off closes the port.
    void SetExpert(bool on);
    bool Expert() const { return expert_; }
    // Whether the setup window is shown (the monitor then follows expert mode).
    void SetWindowShown(bool shown) { windowShown_ = shown; }

    void StartMonitor();
    // A module that talks to the adapter stops the monitor first, so that no
    // monitor query runs between its own; so does closing the setup window.
    void StopMonitor() { monitor_.SetEnabled(false); }
    bool Monitoring() const { return monitor_.Enabled(); }
    bool Connecting() const { return connecting_ > 0; }
    // One monitor tick (for tests; the timer calls it every 200 ms).
    void MonitorTick();

    const AdapterStatus& Status() const { return status_; }
    // Hides the status line (the settings read does so first).
    void HideStatus();
    std::function<void()> OnChange;

    static constexpr const char* kCantOpen = "Can't open COM Port!";

private:
    bool TryConnect(const std::string& portText);
    void ShowStatus(const std::string& text, const std::string& reason, const std::string& detail = "");
    void ShowFailure(const std::string& reason);
    std::string Reason(const platform::SerialError& e) const;
    void Changed();

    adapter::AdapterPort& port_;
    platform::TApplication& app_;
    platform::TTimer monitor_{200};
    AdapterStatus status_;
    bool expert_ = false;
    bool windowShown_ = false;
    int connecting_ = 0;  // connections under way (one may nest in another's event processing)
};

}  // namespace setup
