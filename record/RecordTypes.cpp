/*
 * Maps kinds and outcomes to the text keys they are stored under and back, and makes the ids that
 * sessions and entries carry. Each enum has one table that both directions search from the top, so
 * a key that was written reads back as the value it came from. A value missing from its table is
 * written as "?", which no row holds, so reading that back gives nullopt.
 */
#include "record/RecordTypes.h"
#include <cstdio>
#include <random>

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

// The outcomes as the record stores them: keys of the record's own, fixed
// for good (a stored file reads the same whatever the program calls them).
constexpr struct {
    diagnostics::Outcome outcome;
    const char* key;
} kOutcomes[] = {
    {diagnostics::Outcome::Completed, "completed"},
    {diagnostics::Outcome::IgnitionOffTimeout, "ignition-off timeout"},
    {diagnostics::Outcome::IgnitionOnTimeout, "ignition-on timeout"},
    {diagnostics::Outcome::NoSignal, "no signal"},
    {diagnostics::Outcome::PulseTimeout, "pulse timeout"},
    {diagnostics::Outcome::SignalUnclear, "signal unclear"},
    {diagnostics::Outcome::ReadingInterrupted, "reading interrupted"},
    {diagnostics::Outcome::AdapterSilent, "adapter silent"},
    {diagnostics::Outcome::AdapterLost, "adapter lost"},
    {diagnostics::Outcome::BreakNotSupported, "break not supported"},
    {diagnostics::Outcome::Cancelled, "cancelled"},
    {diagnostics::Outcome::LampNotFound, "lamp not found"},
    {diagnostics::Outcome::VideoUnreadable, "video unreadable"},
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

// Speedometer is the one kind that no procedure maps to. The switch has no default, so a compiler
// that warns about unhandled enumerators points here when a procedure is added.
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

const char* OutcomeKey(diagnostics::Outcome outcome) {
    for (const auto& o : kOutcomes)
        if (o.outcome == outcome) return o.key;
    return "?";
}

std::string NewUid() {
    // One generator per thread: the recorder and the sender make ids at once.
    thread_local std::mt19937_64 bits = [] {
        // The first draw is widened to 64 bits before the shift, since shifting a 32-bit value by
        // 32 is undefined; the second draw fills the low half.
        std::random_device device;
        return std::mt19937_64{(std::uint64_t{device()} << 32) ^ device()};
    }();
    // 32 digits and the terminating null. %016llx pads with zeros, so a small number such as 0x2a
    // still takes 16 places and the id keeps its length.
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(bits()),
                  static_cast<unsigned long long>(bits()));
    return hex;
}

std::optional<diagnostics::Outcome> OutcomeFromKey(const std::string& key) {
    for (const auto& o : kOutcomes)
        if (key == o.key) return o.outcome;
    return std::nullopt;
}

}  // namespace record
