/*
 * Ties a serial port to the adapter in use on it and keeps the crash release in step with both.
 * Opening, closing and Use each end in UpdateCrashRelease, so the release follows the current
 * descriptor and kind. DetectAdapter picks the kind, and SetPortActive and ReadInputs then work
 * through it, noting a SerialError in the port for TakeError rather than throwing it.
 */
#include "adapter/AdapterPort.h"

#include <stdexcept>

#include "adapter/CrashRelease.h"
#include "adapter/Detection.h"
#include "i18n/ResourceStrings.h"

namespace adapter {

using platform::SerialError;
using platform::SerialFailure;

AdapterPort::AdapterPort(std::unique_ptr<platform::SerialPort> port) : port_(std::move(port)) {
    if (!port_) throw std::invalid_argument("AdapterPort needs a port");
}

bool AdapterPort::Active() const { return port_->IsOpen(); }

void AdapterPort::SetActive(bool on) {
    if (on == port_->IsOpen()) return;
    if (on) {
        port_->Open(Device);
    } else {
        ClearCrashRelease();  // let go of the descriptor before it is closed
        port_->Close();
    }
    // After an opening this arms the release for the new descriptor; after a closing it leaves it
    // pointing at nothing. It is not reached when Open throws.
    UpdateCrashRelease(*this);
}

void AdapterPort::Use(const Adapter& adapter) {
    // Only the address is kept, so the adapter must outlive this port.
    adapter_ = &adapter;
    UpdateCrashRelease(*this);
}

std::optional<SerialError> AdapterPort::TakeError() {
    auto e = std::move(lastError_);
    // A moved-from optional still counts as holding a value; without the reset the same error
    // would be reported again.
    lastError_.reset();
    return e;
}

bool SetPortActive(AdapterPort& port, bool Active) {
    try {
        if (!Active) {
            port.SetActive(false);
            return true;
        }
        port.SetActive(true);
        // Nothing here closes the port if this throws, so a false result does not by itself mean
        // that the port is closed.
        port.Kind().AllOff(port.Line());
        return true;
    } catch (const SerialError& e) {
        port.NoteError(e);
        return false;
    }
}

namespace {
bool detecting = false;
}

bool DetectionUnderWay() { return detecting; }

std::string DetectAdapter(AdapterPort& port, platform::TApplication& app) {
    // SetActive(true) does nothing on an open port, so closing first is what makes a changed
    // Device take effect.
    port.SetActive(false);
    port.SetActive(true);
    port.Line().Write(kCmdIdentify);
    app.Sleep(100);
    // Must be set before the update below, which reads it through DetectionUnderWay to arm both
    // kinds' release steps.
    detecting = true;
    UpdateCrashRelease(port);
    app.ProcessMessages();
    detecting = false;
    // An ending handled in those events released and closed the port: the
    // answer no longer matters and nothing may open the port again.
    if (!port.Active()) throw SerialError(platform::SerialFailure::Other, "the port was closed during the detection");
    // Exactly one look: an answer later than this counts as no answer.
    if (port.Line().DataWaiting()) {
        const std::string line = port.Line().ReadLine();
        port.Use(SmartAdapter());
        return AdapterNameFromReply(line);
    }
    // Also replaces a smart adapter found by an earlier detection, and narrows the release to the
    // basic steps.
    port.Use(BasicAdapter());
    return kBasicAdapterName;
}

InputsReading ReadInputs(AdapterPort& port) {
    try {
        return port.Kind().Read(port.Line());
    } catch (const SerialError& e) {
        port.NoteError(e);
        // The inputs here are all inactive by default, not measured; callers must look at the
        // status first.
        return {ReadStatus::Lost, {}};
    }
}

std::string SerialErrorReason(const SerialError& e) {
    switch (e.reason) {
        case SerialFailure::PermissionDenied: return i18n::Text("adapter.permission");
        case SerialFailure::Busy: return i18n::Text("setup.busy");
        case SerialFailure::Missing:
        case SerialFailure::Unplugged: return i18n::Text("adapter.unplugged");
        case SerialFailure::NotSerial: return i18n::Text("adapter.not_serial");
        case SerialFailure::Other: break;
    }
    return e.what();
}

}  // namespace adapter
