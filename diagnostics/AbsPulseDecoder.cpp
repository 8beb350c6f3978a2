#include "diagnostics/AbsPulseDecoder.h"

#include "diagnostics/BlinkCodeDecoder.h"
#include "i18n/ResourceStrings.h"

namespace diagnostics {

void AbsPulseDecoder::Clear() {
    ReadState = kIdle;
    TickCount = 0;
    PulseCount = 0;
    ErrorLines.clear();
    LimitReached = false;
}

void AbsPulseDecoder::Start() {
    Clear();
    ReadState = kWaitFirstPulse;
}

bool AbsPulseDecoder::Step(bool lineActive) {
    LimitReached = false;
    if (!Reading()) return false;
    ++TickCount;
    switch (ReadState) {
        case kWaitFirstPulse:
            if (TickCount > TimeoutSignal) {
                LimitReached = true;
                // An empty fault memory sends nothing at all.
                ErrorLines.push_back(i18n::Text("unitmain.mot_12"));
                Finish();
            } else if (lineActive) {
                ++PulseCount;
                TickCount = 0;
                ReadState = kInPulse;
            }
            break;
        case kInPulse:
            if (TickCount > TimeoutPulseABS) {
                LimitReached = true;
                ErrorLines.emplace_back(kTimeout);
                Finish();
            } else if (!lineActive) {
                TickCount = 0;
                ReadState = kInPause;
            }
            break;
        case kInPause:
            if (TickCount > TimeoutPulseABS) {
                LimitReached = true;
                Finish();
            } else if (lineActive) {
                ++PulseCount;
                TickCount = 0;
                ReadState = kInPulse;
            }
            break;
        default: break;
    }
    return Finished();
}

std::vector<std::string> AbsPulseDecoder::ResultLines(std::span<const std::string> absTexts) const {
    if (!ErrorLines.empty()) return ErrorLines;
    if (PulseCount >= 1 && PulseCount <= 8 && static_cast<std::size_t>(PulseCount) < absTexts.size())
        return {absTexts[static_cast<std::size_t>(PulseCount)]};
    return {i18n::Text("unitmain.mot_14")};
}

}  // namespace diagnostics
