/*
 * Turns a sampled line into up to two four-digit blink codes. Step() moves between pulse and
 * pause, counting each pulse into the current digit, and EndOfDigit() closes digits and codes.
 * Call Start() before the first Step(); the codes read so far stay in Codes after the end.
 */
#include "diagnostics/BlinkCodeDecoder.h"

#include "i18n/ResourceStrings.h"

namespace diagnostics {

void BlinkCodeDecoder::Clear() {
    ReadState = kIdle;
    TickCount = 0;
    Codes = {};
    DigitIndex = 0;
    CodeIndex = 0;
    Stop = DecoderStop::None;
    LimitReached = false;
}

void BlinkCodeDecoder::Start() {
    Clear();
    ReadState = kWaitFirstPulse;
}

bool BlinkCodeDecoder::Step(bool lineActive) {
    LimitReached = false;
    if (!Reading()) return false;
    ++TickCount;
    switch (ReadState) {
        case kWaitFirstPulse:
            if (TickCount > TimeoutSignal) {
                LimitReached = true;
                Stop = DecoderStop::NoSignal;
                Finish();
            } else if (lineActive) {
                CodeIndex = 0;
                DigitIndex = 0;
                CountPulse();
                TickCount = 0;
                ReadState = kInPulse;
            }
            break;
        case kInPulse:
            if (TickCount > TimeoutPulse) {
                LimitReached = true;
                // The digit being counted is not appended to Code, so an aborted code stays short.
                Stop = DecoderStop::PulseTimeout;
                Finish();
            } else if (!lineActive) {
                TickCount = 0;
                ReadState = kInPause;
            }
            break;
        case kWaitNextCode:
            // Running out here is a normal end with one code, so Stop stays None. The count began
            // when the last digit closed: with limits 12 and 40, the next code may start up to 13
            // + 40 = 53 ticks after the last pulse ended.
            if (TickCount > TimeoutGroup) {
                LimitReached = true;
                Finish();
            } else if (lineActive) {
                CountPulse();
                TickCount = 0;
                ReadState = kInPulse;
            }
            break;
        case kInPause:
            if (TickCount > TimeoutPulse) {
                LimitReached = true;
                EndOfDigit();
            } else if (lineActive) {
                CountPulse();
                TickCount = 0;
                ReadState = kInPulse;
            }
            break;
        default: break;
    }
    return Finished();
}

// A gap longer than TimeoutPulse closes the digit, with 0 pulses when none came.
// The state stays "inside a pause" until four digits are in, so a missing digit
// costs another TimeoutPulse + 1 ticks.
void BlinkCodeDecoder::EndOfDigit() {
    TickCount = 0;
    TBlinkCode& code = Codes[CodeIndex];
    code.Code += std::to_string(code.Pulses[DigitIndex]);
    // For code 1231 the first three digits return here, still in the pause state, and the fourth
    // goes on below.
    if (++DigitIndex < 4) return;
    DigitIndex = 0;
    // "4444" jumps to 2 and finishes at once. Any other first code gives 1 and waits for a second,
    // which gives 2.
    CodeIndex = code.Code == "4444" ? 2 : CodeIndex + 1;
    if (CodeIndex > 1)
        Finish();
    else
        ReadState = kWaitNextCode;
}

std::string GET_ERROR(const std::string& code, std::span<const TCodeText> table) {
    // With duplicate codes in the table the first entry wins.
    for (const TCodeText& entry : table)
        if (entry.Code == code) return entry.Text;
    return i18n::Text("unitmain.mot_14") + " [" + code + "]";
}

}  // namespace diagnostics
