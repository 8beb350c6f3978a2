#include "adapter/AdapterLink.h"
#include "adapter/CrashRelease.h"
#include "adapter/Detection.h"
#include "platform/util/SafeText.h"

#include <stdexcept>

#include "i18n/ResourceStrings.h"
#include "platform/app/Application.h"

namespace adapter {

using platform::SerialError;
using platform::SerialFailure;

namespace {

platform::TApplication& App() {
    if (!platform::Application) throw std::logic_error("adapter operation without an application object");
    return *platform::Application;
}

// The smart adapter's answer to "=5" CR: what was waiting goes first, so the
// first line after the command is its answer; an incomplete line is none.
std::optional<Inputs> QueryInputs(TLazSerial& port) {
    auto& line = port.Port();
    if (!line.IsOpen()) return std::nullopt;  // a closed port never answers
    line.DiscardInput();
    line.Write(kCmdReadInputs);
    line.WaitForLine(kReplyWaitMs);
    return ParseInputsReply(line.ReadLine());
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
        if (port.AdapterKind == 0) {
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
        port.AdapterKind = 1;
        UpdateCrashRelease(port);
        return AdapterNameFromReply(line);
    }
    port.AdapterKind = 0;
    UpdateCrashRelease(port);
    return kBasicAdapterName;
}

InputsReading ReadInputs(TLazSerial& port) {
    try {
        if (port.AdapterKind == 0) {
            auto& line = port.Port();
            InputsReading r{ReadStatus::Reading, {}};
            r.inputs.pin1 = line.CTS();
            r.inputs.pin2 = line.DSR();
            r.inputs.pin3 = line.DCD();
            return r;
        }
        if (const auto inputs = QueryInputs(port)) return {ReadStatus::Reading, *inputs};
        return {};
    } catch (const SerialError& e) {
        port.NoteError(e);
        return {ReadStatus::Lost, {}};
    }
}

bool READ_PIN(TLazSerial& port, int Pin) {
    const auto r = ReadInputs(port);
    return r.status == ReadStatus::Reading && r.inputs.Pin(Pin);
}

bool READ_PINS(TLazSerial& port, bool& Pin1, bool& Pin2, bool& Pin3) {
    const auto r = ReadInputs(port);
    if (r.status != ReadStatus::Reading) return false;
    Pin1 = r.inputs.pin1;
    Pin2 = r.inputs.pin2;
    Pin3 = r.inputs.pin3;
    return true;
}

std::string AdapterNameFromReply(std::string_view line) {
    const auto space = line.find(' ');
    return platform::SafeText(space == std::string_view::npos ? line : line.substr(space + 1));
}

std::optional<Inputs> ParseInputsReply(std::string_view line) {
    if (line.size() < 5) return std::nullopt;
    for (std::size_t i = 2; i < 5; ++i)
        if (line[i] != '0' && line[i] != '1') return std::nullopt;
    return Inputs{line[2] == '1', line[3] == '1', line[4] == '1'};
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
