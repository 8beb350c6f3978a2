#include "record/RecordTypes.h"

namespace record {

namespace {
constexpr struct {
    Kind kind;
    const char* key;
} kKinds[] = {
    {Kind::MotronicReading, "engine reading"}, {Kind::MotronicReset, "engine reset"},
    {Kind::AbsReading, "ABS reading"},         {Kind::AbsReset, "ABS reset"},
    {Kind::ThrottleCheck, "throttle check"},   {Kind::Speedometer, "speedometer"},
};

constexpr diagnostics::Outcome kOutcomes[] = {
    diagnostics::Outcome::Completed,     diagnostics::Outcome::IgnitionOffTimeout,
    diagnostics::Outcome::IgnitionOnTimeout, diagnostics::Outcome::NoSignal,
    diagnostics::Outcome::PulseTimeout,  diagnostics::Outcome::AdapterSilent,
    diagnostics::Outcome::AdapterLost,   diagnostics::Outcome::BreakNotSupported,
    diagnostics::Outcome::Cancelled,     diagnostics::Outcome::SignalUnclear,
    diagnostics::Outcome::ReadingInterrupted,
};
}  // namespace

const char* KindKey(Kind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.key;
    return "?";
}

std::optional<Kind> KindFromKey(const std::string& key) {
    for (const auto& k : kKinds)
        if (key == k.key) return k.kind;
    return std::nullopt;
}

Kind KindOf(diagnostics::Procedure procedure) {
    switch (procedure) {
        case diagnostics::Procedure::MotronicReading: return Kind::MotronicReading;
        case diagnostics::Procedure::MotronicReset: return Kind::MotronicReset;
        case diagnostics::Procedure::AbsReading: return Kind::AbsReading;
        case diagnostics::Procedure::AbsReset: return Kind::AbsReset;
        case diagnostics::Procedure::ThrottleCheck: return Kind::ThrottleCheck;
    }
    return Kind::MotronicReading;
}

std::optional<diagnostics::Outcome> OutcomeFromKey(const std::string& key) {
    for (const auto o : kOutcomes)
        if (key == diagnostics::ToString(o)) return o;
    return std::nullopt;
}

}  // namespace record
