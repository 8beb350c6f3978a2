#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/FakeSerialPort.h"
#include "simulator/SmartProtocol.h"

namespace simulator {

using platform::Millis;

// Which adapter sits between the port and the motorcycle.
enum class AdapterType { Basic, Smart };

// Which of the motorcycle's diagnosis sockets the adapter is plugged into. The
// inputs mean different things on each:
//   Motronic: #1 engine unit diagnosis line (reads inactive during a blink
//             pulse and while output 1 pulls it), #2 ignition sense, #3 unused
//   Abs:      #1 ignition sense, #2 ABS fault line (active during a pulse), #3 unused
//   Tps:      #1 ignition sense, then the throttle switch while output 3 is on
//             and the engine runs; #2, #3 unused
// An ignition sense reads active while the ignition is off, inactive when it is
// on (or the engine runs).
enum class Connector { Motronic, Abs, Tps };

struct Inputs {
    bool in1 = false, in2 = false, in3 = false;
    bool operator==(const Inputs&) const = default;
};

// A stretch of time [start, end) in which a unit drives a pulse.
struct Pulse {
    Millis start = 0;
    Millis end = 0;
    bool operator==(const Pulse&) const = default;
};

// Timing of the engine unit's blink codes.
//
// The reader samples every 50 ms tick and counts in ticks: a pulse may last at
// most TimeoutPulse (12) ticks, a pause of more than 12 ticks ends a digit, the
// next digit's first pulse must then follow within another 12 ticks, a new
// code must start within TimeoutGroup (40) ticks after the last digit ended,
// and the first pulse within TimeoutSignal (200) ticks after reading starts.
// So, in ticks of 50 ms:
//   pulse      8 ticks     (1..12 allowed)
//   pause      8 ticks     between pulses of a digit (at most 12)
//   digit gap 20 ticks     (13..25: ends the digit, next one in time)
//   code gap  40 ticks     (13..53: the code ends after 13, the next must
//                           begin within 40 more)
//   zero digit +13 ticks   a '0' has no pulses; it is one more digit-ending
//                          pause, so it adds 13 ticks (650 ms) to the gap
//                          before the next pulse (or to the code gap)
//   first pulse 40 ticks after output 1 is released (at most 200, and the
//                          reader needs a moment to start)
// Each default sits well inside its window so that a tick or two of jitter
// (a smart adapter answering late) does not change what is read.
struct BlinkTiming {
    Millis activateMs = 3000;  // shortest hold of output 1 that wakes the output
    Millis firstPulseDelayMs = 2000;
    Millis pulseMs = 400;
    Millis pauseMs = 400;
    Millis digitGapMs = 1000;
    Millis zeroDigitMs = 650;
    Millis codeGapMs = 2000;
};

// Timing of the ABS unit's pulse group on input #2, sent once each time the
// ignition comes on. The reader allows TimeoutPulseABS (25 ticks, 1.25 s) for a
// pulse and for a pause, and a longer pause ends the group; it starts reading
// about 1.1 s after the ignition came on (100 ms poll + 1 s debounce) and
// waits TimeoutSignal (10 s) for the first pulse. Pulses and pauses of 10
// ticks and a first pulse 3 s after ignition on fit all of that.
struct AbsTiming {
    Millis firstPulseDelayMs = 3000;
    Millis pulseMs = 500;
    Millis pauseMs = 500;
};

struct BikeConfig {
    AdapterType adapter = AdapterType::Smart;
    Connector connector = Connector::Motronic;
    // Smart adapter: the identify reply and how long any reply takes.
    std::string identifyText = "TVN TORVAN Smart";
    Millis replyLatencyMs = 5;
    // The engine unit blinks these codes in order once woken, then stays
    // silent. "0000" (end of output) cannot be blinked (a 0 digit has no
    // pulses, and a code must begin with a pulse), so it is never sent: the
    // reader ends on "4444", after two codes, or at its group time-out.
    std::vector<std::string> codes = {"1223", "4444"};
    BlinkTiming blink{};
    // Holding output 1 while the ignition comes on and at least this long
    // afterwards clears the fault memory: afterwards the unit blinks "4444".
    Millis ecuResetMs = 3000;
    int absCount = 3;  // pulses in the ABS group; 0 = no fault stored
    AbsTiming abs{};
    // Holding the ABS reset line (break, or output 1 of the smart adapter)
    // while the ignition comes on and this long afterwards clears the ABS
    // fault; no group is sent while the line is held.
    Millis absResetMs = 2000;
    // Throttle switch: once output 3 is on and the engine runs, input #1 stays
    // inactive for `tpsSettleMs`, then follows `tpsPhases` over and over:
    // phase 0 active (switch closed) for tpsPhases[0] ms, phase 1 inactive...
    Millis tpsSettleMs = 2000;
    std::vector<Millis> tpsPhases = {1000, 1000};
};

// The virtual motorcycle: a pure model of time. Everything it does follows
// from the times of scripted events (ignition, engine) and of what the adapter
// does (control lines, smart commands), so the same script always gives the
// same outputs. Times are those of whoever drives it (the virtual clock in
// tests, milliseconds since start on a pty).
//
// Scripted events may lie in the future; they take effect when the model is
// first asked about a later time. Ask in time order.
class Bike : public platform::FakeSerialPeer {
public:
    explicit Bike(BikeConfig config = {});

    // Script.
    void SetIgnition(Millis at, bool on);
    void StartEngine(Millis at);  // switches the ignition on if needed
    void StopEngine(Millis at);   // the ignition stays on
    // Runs `action` on this bike at `at` (for anything else a script needs).
    void At(Millis at, std::function<void(Bike&)> action);

    // Set-up; take effect at once.
    void SetConnector(Connector c) { config_.connector = c; }
    void SetAdapter(AdapterType a) { config_.adapter = a; }
    void SetIdentifyText(std::string text) { config_.identifyText = std::move(text); }
    void SetReplyLatency(Millis ms) { config_.replyLatencyMs = ms; }
    // Throws std::invalid_argument unless each code is four digits with a
    // non-zero first digit.
    void SetCodes(std::vector<std::string> codes);
    // Throws std::invalid_argument outside 0..15.
    void SetAbsCount(int pulses);
    const BikeConfig& Config() const { return config_; }

    // State at `now` (moves the model forward to it).
    Inputs InputsAt(Millis now);
    bool IgnitionOn(Millis now);
    bool EngineRunning(Millis now);
    bool Output(Millis now, int number);  // the adapter output as the bike sees it (1 or 3)
    bool AbsResetLine(Millis now);
    // Pulses scheduled by the units (absolute times).
    const std::vector<Pulse>& EcuPulses() const { return ecuPulses_; }
    const std::vector<Pulse>& AbsPulses() const { return absPulses_; }
    std::vector<std::string> StoredCodes() const { return config_.codes; }
    int StoredAbsCount() const { return config_.absCount; }

    // Smart commands received, with their time.
    struct Received {
        Millis at;
        SmartCommand command;
    };
    const std::vector<Received>& Commands() const { return commands_; }

    // FakeSerialPeer.
    std::vector<platform::PeerReply> OnWrite(Millis now, std::string_view bytes) override;
    platform::ModemStatus StatusAt(Millis now) override;
    void OnControlLine(Millis at, platform::ControlLine line, bool on) override;

    // The blink train for `codes` from `start` (exposed for tests and tools).
    static std::vector<Pulse> BlinkTrain(Millis start, const std::vector<std::string>& codes, const BlinkTiming& t);

private:
    void AdvanceTo(Millis t);
    void ApplyIgnition(Millis t, bool on);
    void ApplyEngine(Millis t, bool running);
    void ApplyOutput(Millis t, int number, bool on);
    void ApplyBreak(Millis t, bool on);
    void Output1Changed(Millis t, bool on);
    void AbsLineChanged(Millis t, bool on);
    void UpdateTps(Millis t);
    bool AbsLine() const;
    bool TpsLevel(Millis t) const;
    static bool Within(const std::vector<Pulse>& pulses, Millis t);

    BikeConfig config_;
    std::multimap<Millis, std::function<void(Bike&)>> script_;
    Millis now_ = 0;

    bool ignition_ = false;
    Millis ignitionSince_ = 0;
    bool engine_ = false;
    bool outputs_[10] = {};  // adapter outputs as seen by the bike
    bool break_ = false;
    Millis out1Since_ = 0;
    bool ecuResetArmed_ = false;  // ignition came on while output 1 was held
    bool absResetArmed_ = false;  // ignition came on while the ABS reset line was held
    std::vector<Pulse> ecuPulses_;
    std::vector<Pulse> absPulses_;
    std::optional<Millis> tpsStart_;

    SmartParser parser_;
    std::vector<Received> commands_;
};

const char* ToString(Connector c);

}  // namespace simulator
