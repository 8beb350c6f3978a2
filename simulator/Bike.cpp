/*
 * Turns ignition, engine and adapter events into lists of timed pulses, then tells what the inputs
 * read at a given moment by looking that moment up in the lists. Queries such as InputsAt first
 * call AdvanceTo, which runs the scripted actions that have come due, so the state matches the
 * time asked about. Smart commands and control lines both end in ApplyOutput or ApplyBreak, where
 * a change of level sets off the unit's reaction. Nothing here takes a lock, so callers on several
 * threads must serialise their calls.
 */
#include "simulator/Bike.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace simulator {

const char* ToString(Connector c) {
    switch (c) {
        case Connector::Motronic: return "Motronic";
        case Connector::Abs: return "ABS";
        case Connector::Tps: return "TPS";
    }
    return "?";
}

namespace {

// An empty list passes and later gives a train without pulses. The first digit must have pulses
// because BlinkTrain applies the code gap only at digit index 0: "0123" after another code would
// follow it by a digit gap plus one zero, 1650 ms by default, and not by the code gap.
void CheckCodes(const std::vector<std::string>& codes) {
    for (const auto& code : codes) {
        const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (code.size() != 4 || !digits || code[0] == '0') {
            throw std::invalid_argument("blink code \"" + code + "\": four digits, the first not 0");
        }
    }
}

void CheckAbsCount(int pulses) {
    if (pulses < 0 || pulses > 15) throw std::invalid_argument("ABS pulse count must be 0..15");
}

}  // namespace

Bike::Bike(BikeConfig config) : config_(std::move(config)) {
    // Checks the member because the parameter has already been moved from.
    CheckCodes(config_.codes);
    CheckAbsCount(config_.absCount);
}

void Bike::SetCodes(std::vector<std::string> codes) {
    // Checked before the assignment, so a throw leaves the old codes in place. A train already
    // scheduled keeps its pulses; new codes show from the next one built.
    CheckCodes(codes);
    config_.codes = std::move(codes);
}

void Bike::SetAbsCount(int pulses) {
    CheckAbsCount(pulses);
    config_.absCount = pulses;
}

// --- script ---------------------------------------------------------------

void Bike::At(Millis at, std::function<void(Bike&)> action) { script_.emplace(at, std::move(action)); }

void Bike::SetIgnition(Millis at, bool on) {
    // The action carries its scheduled time. If it is due at 1000 and first noticed by a query at
    // 5000, ignitionSince_ still becomes 1000.
    At(at, [at, on](Bike& b) { b.ApplyIgnition(at, on); });
}

void Bike::StartEngine(Millis at) {
    At(at, [at](Bike& b) { b.ApplyEngine(at, true); });
}

void Bike::StopEngine(Millis at) {
    At(at, [at](Bike& b) { b.ApplyEngine(at, false); });
}

void Bike::AdvanceTo(Millis t) {
    // Each action runs alone: it may schedule further actions.
    while (!script_.empty() && script_.begin()->first <= t) {
        // The entry leaves the map before it runs, so an action that makes a query, and so
        // re-enters AdvanceTo, does not run itself again. Actions with equal times run in the
        // order they were added.
        auto node = script_.extract(script_.begin());
        now_ = std::max(now_, node.key());
        node.mapped()(*this);
    }
    now_ = std::max(now_, t);
}

// --- the units ------------------------------------------------------------

void Bike::ApplyIgnition(Millis t, bool on) {
    // A repeated switch to the same state must change nothing: ApplyEngine relies on this to start
    // the engine without restarting the ABS group or moving ignitionSince_.
    if (on == ignition_) return;
    ignition_ = on;
    ignitionSince_ = t;
    if (!on) {
        // Everything on the bike loses power.
        engine_ = false;
        // outputs_ and break_ are left alone, since the adapter drives them and a hold begun with
        // the ignition off must still count when it comes on.
        ecuPulses_.clear();
        absPulses_.clear();
        ecuResetArmed_ = absResetArmed_ = false;
        UpdateTps(t);
        return;
    }
    // The line is sampled at this moment only, so pulling it after the ignition came on does not
    // arm a reset.
    ecuResetArmed_ = config_.connector == Connector::Motronic && outputs_[1];
    absResetArmed_ = config_.connector == Connector::Abs && AbsLine();
    absPulses_.clear();
    if (!absResetArmed_) {
        // With the default timing, ignition on at 1000 and a count of 3 give pulses at 4000-4500,
        // 5000-5500 and 6000-6500.
        Millis s = t + config_.abs.firstPulseDelayMs;
        for (int i = 0; i < config_.absCount; ++i) {
            absPulses_.push_back({s, s + config_.abs.pulseMs});
            s += config_.abs.pulseMs + config_.abs.pauseMs;
        }
    }
    UpdateTps(t);
}

void Bike::ApplyEngine(Millis t, bool running) {
    if (running) ApplyIgnition(t, true);
    engine_ = running && ignition_;
    UpdateTps(t);
}

bool Bike::AbsLine() const { return config_.adapter == AdapterType::Basic ? break_ : outputs_[1]; }

void Bike::ApplyOutput(Millis t, int number, bool on) {
    // The range test guards the array index. Ignoring an unchanged level means that sending "on"
    // twice does not restart the hold time of output 1.
    if (number < 0 || number > 9 || outputs_[number] == on) return;
    // AbsLine is computed from the outputs, so it must be read before and after the change to find
    // an edge.
    const bool absBefore = AbsLine();
    outputs_[number] = on;
    if (number == 1) Output1Changed(t, on);
    if (AbsLine() != absBefore) AbsLineChanged(t, AbsLine());
    if (number == 3) UpdateTps(t);
}

void Bike::ApplyBreak(Millis t, bool on) {
    if (break_ == on) return;
    const bool absBefore = AbsLine();
    break_ = on;
    if (AbsLine() != absBefore) AbsLineChanged(t, AbsLine());
}

// The engine unit's diagnosis line: a hold of output 1 with the ignition on
// wakes the blink output when released; a hold across ignition-on clears the
// fault memory instead.
void Bike::Output1Changed(Millis t, bool on) {
    if (config_.connector != Connector::Motronic) return;
    if (on) {
        out1Since_ = t;
        ecuPulses_.clear();  // pulling the line ends any output
        return;
    }
    // The first release uses up the armed state, even after too short a hold, so the next hold
    // counts as an ordinary one.
    const bool resetHold = ecuResetArmed_;
    ecuResetArmed_ = false;
    if (!ignition_) return;
    if (resetHold) {
        // With the ignition on at 10000 and ecuResetMs 3000, a release at 12999 keeps the codes
        // and one at 13000 replaces them. Neither starts a blink train.
        if (t - ignitionSince_ >= config_.ecuResetMs) config_.codes = {"4444"};
        return;
    }
    // By default, output 1 on at 1000 and off at 4000 is just long enough, and the first pulse
    // starts at 6000.
    if (t - out1Since_ >= config_.blink.activateMs) {
        ecuPulses_ = BlinkTrain(t + config_.blink.firstPulseDelayMs, config_.codes, config_.blink);
    }
}

void Bike::AbsLineChanged(Millis t, bool on) {
    if (config_.connector != Connector::Abs || on) return;
    // Only the stored count changes here. The group for this ignition was already withheld in
    // ApplyIgnition, so releasing the line sends nothing.
    if (absResetArmed_ && ignition_ && t - ignitionSince_ >= config_.absResetMs) config_.absCount = 0;
    absResetArmed_ = false;
}

// The start time is set only when the conditions become true, so a further call while they hold
// does not restart the settling time.
void Bike::UpdateTps(Millis t) {
    const bool running = config_.connector == Connector::Tps && outputs_[3] && engine_;
    if (!running) {
        tpsStart_.reset();
    } else if (!tpsStart_) {
        tpsStart_ = t + config_.tpsSettleMs;
    }
}

bool Bike::TpsLevel(Millis t) const {
    if (!tpsStart_ || t < *tpsStart_ || config_.tpsPhases.empty()) return false;
    const Millis period = std::accumulate(config_.tpsPhases.begin(), config_.tpsPhases.end(), Millis{0});
    // Phases that add up to zero would make the remainder below divide by zero.
    if (period <= 0) return false;
    // With phases {1000, 1000} and a start at 2000, t = 3500 is 1500 into the cycle, in phase 1,
    // so inactive; t = 4200 is 200 into the next cycle, so active.
    Millis into = (t - *tpsStart_) % period;
    for (std::size_t i = 0; i < config_.tpsPhases.size(); ++i) {
        if (into < config_.tpsPhases[i]) return i % 2 == 0;
        into -= config_.tpsPhases[i];
    }
    return false;
}

bool Bike::Within(const std::vector<Pulse>& pulses, Millis t) {
    return std::any_of(pulses.begin(), pulses.end(), [t](const Pulse& p) { return t >= p.start && t < p.end; });
}

std::vector<Pulse> Bike::BlinkTrain(Millis start, const std::vector<std::string>& codes, const BlinkTiming& timing) {
    std::vector<Pulse> train;
    Millis t = start;
    int zeros = 0;  // '0' digits since the last pulse
    for (std::size_t c = 0; c < codes.size(); ++c) {
        for (std::size_t d = 0; d < codes[c].size(); ++d) {
            const int pulses = codes[c][d] - '0';
            if (pulses == 0) {
                ++zeros;
                continue;
            }
            if (!train.empty()) {
                // Measured from the end of the last pulse. By default "12" from 0 gives 0-400,
                // then 1400-1800 and 2200-2600. Zeros carry over into the next code, so after
                // "1200" the gap is 2000 + 2 * 650 = 3300 ms.
                t = train.back().end + (d == 0 ? timing.codeGapMs : timing.digitGapMs) + zeros * timing.zeroDigitMs;
            }
            zeros = 0;
            for (int p = 0; p < pulses; ++p) {
                if (p > 0) t += timing.pauseMs;
                train.push_back({t, t + timing.pulseMs});
                t += timing.pulseMs;
            }
        }
    }
    return train;
}

// --- what the adapter sees ------------------------------------------------

Inputs Bike::InputsAt(Millis now) {
    AdvanceTo(now);
    const bool ignitionSense = !ignition_;
    switch (config_.connector) {
        case Connector::Motronic: return {!(outputs_[1] || Within(ecuPulses_, now)), ignitionSense, false};
        case Connector::Abs: return {ignitionSense, ignition_ && Within(absPulses_, now), false};
        case Connector::Tps: return {ignitionSense || TpsLevel(now), false, false};
    }
    return {};
}

bool Bike::IgnitionOn(Millis now) {
    AdvanceTo(now);
    return ignition_;
}

bool Bike::EngineRunning(Millis now) {
    AdvanceTo(now);
    return engine_;
}

bool Bike::Output(Millis now, int number) {
    AdvanceTo(now);
    return number >= 0 && number <= 9 && outputs_[number];
}

bool Bike::AbsResetLine(Millis now) {
    AdvanceTo(now);
    return AbsLine();
}

std::vector<platform::PeerReply> Bike::OnWrite(Millis now, std::string_view bytes) {
    AdvanceTo(now);
    std::vector<platform::PeerReply> replies;
    // A basic adapter has no receiver: what is sent goes nowhere.
    if (config_.adapter != AdapterType::Smart) return replies;
    for (auto& cmd : parser_.Feed(bytes)) {
        switch (cmd.kind) {
            case SmartCommand::Kind::Identify:
                replies.push_back({config_.replyLatencyMs, config_.identifyText + "\r\n"});
                break;
            case SmartCommand::Kind::ReadInputs: {
                // Sampled when the request arrives, not when the reply goes out after the latency.
                const Inputs in = InputsAt(now);
                replies.push_back({config_.replyLatencyMs, InputsReply(in.in1, in.in2, in.in3) + "\r\n"});
                break;
            }
            case SmartCommand::Kind::AllOff:
                // Going through ApplyOutput makes this a real release: it can start a blink train
                // or complete a reset.
                for (int n = 0; n <= 9; ++n) ApplyOutput(now, n, false);
                break;
            case SmartCommand::Kind::SetOutput: ApplyOutput(now, cmd.output, cmd.on); break;
            case SmartCommand::Kind::Unknown: break;
        }
        // Unknown commands are logged too. The move comes last because the switch still reads cmd.
        commands_.push_back({now, std::move(cmd)});
    }
    return replies;
}

platform::ModemStatus Bike::StatusAt(Millis now) {
    // The smart adapter wires nothing to the modem status lines.
    if (config_.adapter != AdapterType::Basic) return {};
    const Inputs in = InputsAt(now);
    return {in.in1, in.in2, in.in3};
}

void Bike::OnControlLine(Millis at, platform::ControlLine line, bool on) {
    AdvanceTo(at);
    if (config_.adapter != AdapterType::Basic) return;
    switch (line) {
        case platform::ControlLine::DTR: ApplyOutput(at, 1, on); break;
        case platform::ControlLine::RTS: ApplyOutput(at, 3, on); break;
        case platform::ControlLine::Break: ApplyBreak(at, on); break;
    }
}

}  // namespace simulator
