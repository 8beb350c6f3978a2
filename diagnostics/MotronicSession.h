#pragma once
#include <optional>

#include "diagnostics/BlinkCodeDecoder.h"
#include "diagnostics/DiagnosticSession.h"
#include "diagnostics/LineDecoders.h"
#include "diagnostics/LineDecoding.h"

namespace diagnostics {

// The engine control unit window's procedures: reading the blink-code fault
// memory and clearing it. Lamps: 0 shows input 3, 1 input 2 (the ignition
// sense), 2 input 1 (the diagnosis line), each lit when its input reads
// inactive; lamp 2 is also lit while the session drives the line.
class MotronicSession : public DiagnosticSession {
public:
    using DiagnosticSession::DiagnosticSession;

    // The read button: ignition off, engine start, the wake hold of output 1
    // for ActivateTime, then the blink codes decoded at the reader's ticks.
    void Read();
    // The reset button: ignition off, output 1 on, ignition on, the hold for
    // ResetTime, output 1 off. Possible while a reading decodes, whose decoder
    // then stands still during the hold.
    void Reset();

    Actions CurrentActions() const override;
    // The last reading's decoder (idle before the first).
    const BlinkCodeDecoder& Decoder() const { return line_ ? line_->Decoder() : idle_; }
    // True while the session drives the diagnosis line itself.
    bool LineDriven() const { return lineDriven_; }

protected:
    void OnReading(int periods, const adapter::InputsReading& reading) override;
    void ReleaseOwnOutputs() override;

private:
    // Drives output 1 for `ms` with the progress bar and lamp 2 (RESET_PIN_1).
    Outcome HoldLine(int ms);
    void FinishReading(Verdict verdict);

    // The running reading: the blink-code decoder behind the line's
    // conditioning and judge, and how many of its digits the trace marks.
    std::optional<BlinkCodeLine> line_;
    std::optional<LineDecoding> decoding_;
    std::size_t digitsMarked_ = 0;
    BlinkCodeDecoder idle_;
    bool lineDriven_ = false;
    bool output1On_ = false;   // switched on and not yet off
    bool lineActive_ = false;  // the diagnosis line at the last reading (a pulse pulls it low)
};

}  // namespace diagnostics
