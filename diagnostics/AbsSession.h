#pragma once
#include <optional>

#include "adapter/BreakSupport.h"
#include "diagnostics/AbsPulseDecoder.h"
#include "diagnostics/DiagnosticSession.h"
#include "diagnostics/LineDecoders.h"
#include "diagnostics/LineDecoding.h"
#include "diagnostics/Worker.h"

namespace diagnostics {

// The ABS window's procedures: reading the fault (one pulse group on input 2
// after the ignition comes on) and clearing it by holding the reset line
// (output 1 of the smart adapter; a break on the basic adapter's transmit
// line, held by a worker) from the ignition-on prompt until the chosen time
// after the ignition came on. Lamps 0..2 show inputs 1..3, lit when active.
class AbsSession : public DiagnosticSession {
public:
    AbsSession(adapter::AdapterPort& port, platform::TApplication& app, const SequenceSettings& settings,
               SessionView& view, ResultSink& sink);
    ~AbsSession() override;

    // The read button.
    void Read();
    // The reset button: a port that cannot hold the break is named first;
    // then the view is asked for the hold (short or long); ignition off, the
    // line held, ignition on, the hold, the line released.
    void Reset();

    Actions CurrentActions() const override;
    // The last reading's decoder (idle before the first).
    const AbsPulseDecoder& Decoder() const { return line_ ? line_->Decoder() : idle_; }
    // The reset line is driven now.
    bool LineHeld() const { return lineHeld_; }

    // How long the user-interface thread waits for the worker at its two
    // meeting points. Starting or ending a break is one ioctl; this only
    // bounds a driver that hangs.
    static constexpr std::chrono::milliseconds kWorkerMeet{2000};

protected:
    void OnReading(int periods, const adapter::InputsReading& reading) override;
    void ReleaseOwnOutputs() override;

private:
    // Drives the reset line: Completed, BreakNotSupported or AdapterLost.
    Outcome StartResetLine();
    // Ends it: the break ends and, with `reopen`, the port is closed and
    // opened again once with RTS and DTR off (basic); "=10" (smart).
    Outcome ReleaseResetLine(bool reopen);
    void FinishReading(Verdict verdict);

    // The running reading: the pulse counter behind the line's conditioning and judge.
    std::optional<AbsPulseLine> line_;
    std::optional<LineDecoding> decoding_;
    AbsPulseDecoder idle_;
    Worker resetThread_;
    bool lineHeld_ = false;
    bool resetByBreak_ = true;  // how the running hold drives the reset line
    // Written by the worker before it signals the user-interface thread.
    bool breakRefused_ = false;
    bool workerLost_ = false;
};

}  // namespace diagnostics
