#include "adapter/AdapterLink.h"
#include "adapter/CrashRelease.h"
#include "adapter/Detection.h"
#include "platform/util/SafeText.h"

#include <stdexcept>

#include "platform/app/Application.h"

namespace adapter {

using platform::SerialError;
using platform::SerialFailure;

int AdapterKind = 0;

namespace {

platform::TApplication& App() {
    if (!platform::Application) throw std::logic_error("adapter operation without an application object");
    return *platform::Application;
}

// The smart adapter's answer to "=5" CR: up to 10 looks, at most 10 ms apart, the
// first right after the command. The first line waiting is the reply, even
// when something else caused it; an incomplete line reads as "".
std::optional<std::string> QueryInputs(TLazSerial& port) {
    auto& line = port.Port();
    // A closed port cannot send; it just never sees an answer.
    if (line.IsOpen()) line.Write(kCmdReadInputs);
    App().ProcessMessages();
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (line.DataWaiting()) return line.ReadLine();
        line.WaitForLine(10);  // a 10 ms step that ends as soon as the reply is complete
        App().ProcessMessages();
    }
    return std::nullopt;
}

}  // namespace

TLazSerial::TLazSerial(std::unique_ptr<platform::SerialPort> port) : port_(std::move(port)) {
    if (!port_) throw std::invalid_argument("TLazSerial needs a port");
}

bool TLazSerial::Active() const { return port_->IsOpen(); }

void TLazSerial::SetActive(bool on) {
    if (on == port_->IsOpen()) return;
    if (on) {
        port_->Open(Device);
    } else {
        ClearCrashRelease();  // let go of the descriptor before it is closed
        port_->Close();
    }
    UpdateCrashRelease(*this);
}

std::optional<SerialError> TLazSerial::TakeError() {
    auto e = std::move(lastError_);
    lastError_.reset();
    return e;
}

std::string OutputCommand(int output, bool on) {
    if (output < 0 || output > 9) throw std::invalid_argument("adapter output must be one digit");
    std::string cmd = "=";
    cmd += static_cast<char>('0' + output);
    cmd += on ? '1' : '0';
    return cmd;
}

bool SET_PORT_ACTIVE(TLazSerial& port, bool Active) {
    try {
        if (!Active) {
            port.SetActive(false);
            return true;
        }
        port.SetActive(true);
        if (AdapterKind == 0) {
            port.SetRTS(false);
            port.SetDTR(false);
        } else {
            port.WriteData(kCmdAllOff);
        }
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

std::string DETECT_ADAPTER(TLazSerial& port) {
    port.SetActive(false);
    port.SetActive(true);
    port.WriteData(kCmdIdentify);
    App().Sleep(100);
    detecting = true;
    UpdateCrashRelease(port);
    App().ProcessMessages();
    detecting = false;
    // An ending handled in those events released and closed the port: the
    // answer no longer matters and nothing may open the port again.
    if (!port.Active()) throw SerialError(platform::SerialFailure::Other, "the port was closed during the detection");
    // Exactly one look: an answer later than this counts as no answer.
    if (port.Port().DataWaiting()) {
        const std::string line = port.Port().ReadLine();
        AdapterKind = 1;
        UpdateCrashRelease(port);
        return AdapterNameFromReply(line);
    }
    AdapterKind = 0;
    UpdateCrashRelease(port);
    return kBasicAdapterName;
}

bool READ_PIN(TLazSerial& port, int Pin) {
    if (Pin < 1 || Pin > 3) return false;
    try {
        if (AdapterKind == 0) {
            auto& line = port.Port();
            switch (Pin) {
                case 1: return line.CTS();
                case 2: return line.DSR();
                default: return line.DCD();
            }
        }
        const auto reply = QueryInputs(port);
        return reply && PinFromReply(*reply, Pin);
    } catch (const SerialError& e) {
        port.NoteError(e);
        return false;
    }
}

bool READ_PINS(TLazSerial& port, bool& Pin1, bool& Pin2, bool& Pin3) {
    try {
        if (AdapterKind == 0) {
            auto& line = port.Port();
            Pin1 = line.CTS();
            Pin2 = line.DSR();
            Pin3 = line.DCD();
            return true;
        }
        const auto reply = QueryInputs(port);
        if (!reply) return false;
        Pin1 = PinFromReply(*reply, 1);
        Pin2 = PinFromReply(*reply, 2);
        Pin3 = PinFromReply(*reply, 3);
        return true;
    } catch (const SerialError& e) {
        port.NoteError(e);
        return false;
    }
}

std::string AdapterNameFromReply(std::string_view line) {
    const auto space = line.find(' ');
    return platform::SafeText(space == std::string_view::npos ? line : line.substr(space + 1));
}

bool PinFromReply(std::string_view line, int Pin) {
    if (Pin < 1 || Pin > 3) return false;
    const std::size_t index = static_cast<std::size_t>(Pin) + 1;  // 1-based position Pin + 2
    return index < line.size() && line[index] == '1';
}

std::string SerialErrorReason(const SerialError& e) {
    switch (e.reason) {
        case SerialFailure::PermissionDenied:
            return "Permission denied: add your user to the dialout group and log in again.";
        case SerialFailure::Busy: return "The port is in use by another program.";
        case SerialFailure::Missing:
        case SerialFailure::Unplugged: return "The device is not there (unplugged?).";
        case SerialFailure::Other: break;
    }
    return e.what();
}

}  // namespace adapter
