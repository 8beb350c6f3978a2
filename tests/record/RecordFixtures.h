#pragma once
#include <string>
#include <vector>

#include "record/RecordTypes.h"

namespace recordtest {

inline record::SessionInfo Session(const std::string& model = "R 1100 RS", const std::string& section = "3") {
    record::SessionInfo s;
    s.version = "1.0.0";
    s.adapterKind = "smart";
    s.adapterName = "TORVAN Smart";
    s.port = "/dev/ttyUSB0";
    s.language = "de";
    s.modelSection = section;
    s.modelName = model;
    return s;
}

// Samples of a blink-code reading as the engine window plots them (a pulse
// is the active line, plotted low): each digit as that many pulses of 10
// samples on and 10 off, 25 samples between digits and 40 between codes.
inline std::vector<record::Sample> BlinkSamples(const std::vector<std::string>& codes) {
    std::vector<record::Sample> s;
    auto add = [&](int n, bool active) {
        for (int i = 0; i < n; ++i) s.push_back({active, false, false, !active});
    };
    add(5, false);
    for (const auto& code : codes) {
        for (const char digit : code) {
            for (int p = 0; p < digit - '0'; ++p) {
                add(10, true);
                add(10, false);
            }
            add(15, false);
        }
        add(20, false);
    }
    add(45, false);
    return s;
}

inline record::Entry Reading(const std::vector<std::string>& codes, const std::string& at = "2026-12-14 10:00:00") {
    record::Entry e;
    e.at = at;
    e.kind = record::Kind::MotronicReading;
    e.codes = codes;
    e.durationMs = 42000;
    e.samples = BlinkSamples(codes);
    return e;
}

// A reading with every field of its own set: changed timing values, inputs
// besides the line, a period without a reading, the digits marked.
inline record::Entry FullEntry(std::int64_t session) {
    record::Entry e = Reading({"1223", "2341"});
    e.sessionId = session;
    e.outcome = diagnostics::Outcome::Completed;
    e.settings.TimeoutPulse = 14;
    e.settings.ResetAbsLong = 90000;
    e.samples[3].pin2 = true;
    e.samples[4].pin3 = true;
    e.samples[5] = {false, false, false, false, true};  // no reading came
    e.digits = {{{2, 9, "1"}, {14, 30, "2"}}};
    e.video = diagnostics::VideoSource{"Handy, Garage.mp4", 412, 300, 9};
    return e;
}

// A speedometer result with every figure shown.
inline record::SpeedometerFigures Figures() {
    record::SpeedometerFigures f;
    f.stockTyre = {130, 80, 17};
    f.newTyre = {140, 80, 17};
    f.deviation = 2.13;
    f.engineSpeed = 4321;
    f.speed = 100;
    f.onNewTyre = true;
    f.gear = 3;
    f.finalDrive = "32:11 (2.91)";
    return f;
}

}  // namespace recordtest
