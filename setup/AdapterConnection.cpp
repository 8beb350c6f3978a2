#include "setup/AdapterConnection.h"

#include "adapter/BreakSupport.h"
#include "i18n/ResourceStrings.h"
#include "setup/PortHolder.h"
#include "setup/PortScan.h"

namespace setup {

AdapterConnection::AdapterConnection(adapter::AdapterPort& port, platform::TApplication& app) : port_(port), app_(app) {
    monitor_.OnTimer = [this](platform::TTimer&) { MonitorTick(); };
}

void AdapterConnection::Changed() {
    if (OnChange) OnChange();
}

void AdapterConnection::HideStatus() {
    status_.shown = false;
    Changed();
}

void AdapterConnection::ShowStatus(const std::string& text, const std::string& reason, const std::string& detail) {
    status_.shown = true;
    status_.text = text;
    status_.reason = reason;
    status_.detail = detail;
    status_.failed = text == kCantOpen;
    Changed();
}

void AdapterConnection::ShowFailure(const std::string& reason) { ShowStatus(kCantOpen, reason); }

std::string AdapterConnection::Reason(const platform::SerialError& e) const {
    // A busy port: say who holds it when that can be seen (often a modem
    // manager probing a newly plugged USB serial device).
    if (e.reason == platform::SerialFailure::Busy) return BusyPortReason(port_.Device);
    return adapter::SerialErrorReason(e);
}

bool AdapterConnection::Connect(const std::string& portText) {
    const bool monitoring = Monitoring() || (windowShown_ && expert_);
    const bool shownBefore = windowShown_;
    StopMonitor();
    ++connecting_;
    const bool connected = TryConnect(portText);
    --connecting_;
    // The window closed while the detection let events through: its close stopped the monitor for good.
    const bool closedMeanwhile = shownBefore && !windowShown_;
    if (monitoring && connected && !closedMeanwhile) StartMonitor();
    return connected;
}

bool AdapterConnection::TryConnect(const std::string& portText) {
    status_.shown = false;
    status_.failed = false;
    Changed();
    try {
        adapter::SetPortActive(port_, false);
        port_.Device = PortDevice(portText);
        const std::string name = adapter::DetectAdapter(port_, app_);
        if (!adapter::SetPortActive(port_, true)) {
            const auto error = port_.TakeError();
            ShowFailure(error ? Reason(*error) : std::string());
            return false;
        }
        if (!port_.Kind().AnswersCommands()) {
            // No smart adapter answered. On a USB modem port no basic adapter
            // can work either; and a program that has the port open without
            // locking it (a forgotten "cat") takes the answers: name it
            // rather than show a basic adapter.
            std::string refusal;
            if (ModemPort(port_.Device))
                refusal = i18n::Text("setup.no_smart");
            else if (const std::string holder = PortHolder(port_.Device); !holder.empty())
                refusal = BusyPortText(holder);
            if (!refusal.empty()) {
                adapter::SetPortActive(port_, false);
                ShowFailure(refusal);
                return false;
            }
        }
        // A basic adapter on a port that cannot hold a break cannot clear the
        // ABS memory: say so now, not when the reset is chosen.
        const auto limit = port_.Kind().ResetsAbsWithBreak() ? adapter::FakedBreak(port_.Device) : std::nullopt;
        std::string detail;
        if (limit)
            for (const auto& line : adapter::BreakWarningLines(*limit)) detail += (detail.empty() ? "" : "\n") + line;
        ShowStatus(name, limit ? adapter::BreakWarningText(*limit) : "", detail);
        return true;
    } catch (const platform::SerialError& e) {
        ShowFailure(portText.empty() ? i18n::Text("setup.choose_port") : Reason(e));
        return false;
    }
}

void AdapterConnection::SetExpert(bool on) {
    expert_ = on;
    if (on) {
        adapter::SetPortActive(port_, true);
        // Inside a connection the monitor starts when the connection is done.
        if (!connecting_) StartMonitor();
    } else {
        adapter::SetPortActive(port_, false);
    }
}

void AdapterConnection::StartMonitor() { monitor_.SetEnabled(true); }

void AdapterConnection::MonitorTick() {
    monitor_.SetEnabled(false);
    port_.TakeError();  // only a failure of this read counts here
    if (const adapter::InputsReading r = adapter::ReadInputs(port_); r.status == adapter::ReadStatus::Reading) {
        status_.lamps = {r.inputs.pin1, r.inputs.pin2, r.inputs.pin3};
        Changed();
    }
    if (const auto error = port_.TakeError()) {
        // The adapter went away: say so and stop polling until the user
        // picks the port again.
        ShowFailure(adapter::SerialErrorReason(*error));
        return;
    }
    if (!connecting_) monitor_.SetEnabled(true);
}

}  // namespace setup
