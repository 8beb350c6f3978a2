#pragma once
// The diagnostic sessions headless on virtual time: the virtual motorcycle
// behind a fake port, with what a real bench adds on the way (slow replies,
// line noise, stray lines, silence, an unplug, a busy machine), and a view
// that records everything a window would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "adapter/AdapterPort.h"
#include "diagnostics/SessionView.h"
#include "i18n/ResourceStrings.h"
#include "platform/app/TTimer.h"
#include "platform/serial/FakeSerialPort.h"
#include "simulator/Bike.h"
#include "tests/support/VirtualApp.h"

namespace sessiontest {

using platform::Millis;
using Lines = std::vector<std::string>;

// Everything a diagnostic window would show, with the clock's time of each
// memo line.
class RecordingView : public diagnostics::SessionView {
public:
    explicit RecordingView(const platform::Clock& clock) : clock_(clock) {}

    struct TimedLine {
        Millis at;
        std::string text;
    };

    void ClearMemo() override { memo.clear(); }
    void AddMemoLine(const std::string& line) override {
        memo.push_back(line);
        history.push_back({clock_.NowMs(), line});
    }
    void SetLamp(int index, bool lit) override { lamps.at(static_cast<std::size_t>(index)) = lit; }
    void ShowProgress(double max) override {
        progressShown = true;
        progressMax = max;
        positions.clear();
    }
    void SetProgress(double position) override { positions.push_back(position); }
    void HideProgress() override { progressShown = false; }
    void AddTraceSample(int y) override { trace.push_back(y); }
    void ResetTrace() override {
        trace.clear();
        digits.clear();
    }
    void ClearDigitMarks() override { digits.clear(); }
    void MarkDigit(std::size_t first, std::size_t last, const std::string& label) override {
        digits.push_back({first, last, label});
    }
    void ShowHint(adapter::HintStep step) override {
        hints.push_back(static_cast<int>(step));
        hint = static_cast<int>(step);
    }
    void ShowBlink(bool on) override { blinking = on; }
    void EnableActions(const diagnostics::Actions& a) override { actions = a; }
    void Finished(const diagnostics::Result& r) override { results.push_back(r); }
    int AskResetDuration() override {
        ++asked;
        return askReset ? askReset() : -1;
    }
    void SwitchOff() override {
        ++switchOffs;
        if (onSwitchOff) onSwitchOff();
    }

    // The memo lines added at or after `since`.
    Lines LinesSince(Millis since) const {
        Lines out;
        for (const auto& l : history)
            if (l.at >= since) out.push_back(l.text);
        return out;
    }
    // When `text` was last added, or nothing.
    std::optional<Millis> LastAdded(const std::string& text) const {
        for (auto it = history.rbegin(); it != history.rend(); ++it)
            if (it->text == text) return it->at;
        return std::nullopt;
    }
    const diagnostics::Result* Last(diagnostics::Procedure p) const {
        for (auto it = results.rbegin(); it != results.rend(); ++it)
            if (it->procedure == p) return &*it;
        return nullptr;
    }

    Lines memo;
    std::vector<TimedLine> history;
    std::array<bool, 3> lamps{};
    bool progressShown = false;
    double progressMax = 0;
    std::vector<double> positions;
    std::vector<int> trace;
    struct Digit {
        std::size_t first, last;
        std::string label;
    };
    std::vector<Digit> digits;  // as the trace marks them
    std::vector<int> hints;
    int hint = 0;
    bool blinking = false;
    diagnostics::Actions actions;
    std::vector<diagnostics::Result> results;
    std::function<int()> askReset;
    int asked = 0;
    int switchOffs = 0;
    std::function<void()> onSwitchOff;

private:
    const platform::Clock& clock_;
};

// The far end of a real bench: the virtual motorcycle behind a smart or basic
// adapter, and what the way to it does to the "=5" replies: extra latency,
// replies garbled into random bytes, silence from a given time on.
class BenchPeer : public platform::FakeSerialPeer {
public:
    explicit BenchPeer(simulator::Bike& bike) : bike_(bike) {}

    std::vector<platform::PeerReply> OnWrite(Millis now, std::string_view bytes) override {
        auto replies = bike_.OnWrite(now, bytes);
        const bool query = bytes.find("=5") != std::string_view::npos;
        if (!query) return replies;
        if (silentFrom && now >= *silentFrom) return {};
        if (pause && now >= pause->first && now < pause->second) return {};
        bool flip = flipRate > 0 && std::uniform_real_distribution<>(0, 1)(rng_) < flipRate;
        if (!flipAt.empty() && flipAt.front() <= now) {
            flip = true;
            flipAt.erase(flipAt.begin());
        }
        for (auto& r : replies) {
            r.latencyMs += extraLatency;
            if (noise > 0 && std::uniform_real_distribution<>(0, 1)(rng_) < noise) r.bytes = Garbage();
            const std::size_t at = 1 + static_cast<std::size_t>(flipPin);
            if (flip && r.bytes.rfind("=5", 0) == 0 && r.bytes.size() > at) r.bytes[at] = r.bytes[at] == '1' ? '0' : '1';
        }
        if (flood) replies.push_back({1, Garbage()});
        // A duplicated or late line that arrives after the reply.
        if (strayEvery > 0 && ++queries_ % strayEvery == 0 && !replies.empty())
            replies.push_back({replies.back().latencyMs + 1, "=5000\r\n"});
        return replies;
    }
    platform::ModemStatus StatusAt(Millis now) override { return bike_.StatusAt(now); }
    void OnControlLine(Millis at, platform::ControlLine line, bool on) override { bike_.OnControlLine(at, line, on); }

    Millis extraLatency = 0;
    double noise = 0;    // share of replies that arrive as random bytes
    bool flood = false;  // random bytes after every reply as well
    int strayEvery = 0;  // every n-th reply is followed by a stray line
    std::optional<Millis> silentFrom;
    // No reply to the queries from first up to (not including) second.
    std::optional<std::pair<Millis, Millis>> pause;
    // A well-formed reply with input `flipPin` wrong: to the first query at or
    // after each time in `flipAt` (ascending), and to a `flipRate` share of all.
    std::vector<Millis> flipAt;
    double flipRate = 0;
    int flipPin = 1;

private:
    std::string Garbage() {
        std::string g(std::uniform_int_distribution<std::size_t>(1, 12)(rng_), '\0');
        for (auto& c : g) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng_));
        return g + (std::uniform_int_distribution<int>(0, 1)(rng_) ? "\r\n" : "");
    }
    simulator::Bike& bike_;
    std::mt19937 rng_{20261214};
    int queries_ = 0;
};

// Keeps what a session hands to be recorded, as the program's recorder would.
struct RecordingSink : diagnostics::ResultSink {
    void Begun(diagnostics::Procedure p) override { begun.push_back(p); }
    void LineDriven(bool on) override { driven.push_back(on); }
    void Finished(const diagnostics::Result& r) override { results.push_back(r); }
    std::vector<diagnostics::Procedure> begun;
    std::vector<bool> driven;
    std::vector<diagnostics::Result> results;
};

// A session of type S on the fake port, with the recording view and sink.
template <class S>
class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        i18n::ResetToGerman();
        auto fake = std::make_unique<platform::FakeSerialPort>(*loop, peer);
        port = fake.get();
        link = std::make_unique<adapter::AdapterPort>(std::move(fake));
        link->Device = "/dev/ttyUSB0";
    }

    // Detects the adapter on the bike's socket and runs the window's start-up.
    void Connect(simulator::AdapterType adapter, simulator::Connector socket) {
        bike.SetAdapter(adapter);
        bike.SetConnector(socket);
        adapter::DetectAdapter(*link, *virtualApp.app);
        ASSERT_EQ(link->Kind().Key(), adapter == simulator::AdapterType::Smart ? "smart" : "basic");
        session = std::make_unique<S>(*link, *virtualApp.app, settings, view, sink);
        ASSERT_TRUE(session->Startup(false));
    }
    Millis Now() const { return loop->NowMs(); }
    void RunFor(Millis ms) { loop->AdvanceBy(ms); }
    // Dispatches events until `done` holds (fails the test on a hang).
    void RunUntil(const std::function<bool()>& done, Millis limit = 600000) {
        const Millis end = Now() + limit;
        platform::TTimer poke(10);
        poke.SetEnabled(true);
        while (!done() && Now() < end) loop->HandleMessage();
        ASSERT_TRUE(done()) << "gave up after " << limit << " ms";
    }
    // Calls `action` once, `after` ms after `phase()` first holds (looked at
    // every 10 ms of the clock).
    void When(std::function<bool()> phase, Millis after, std::function<void()> action) {
        auto& w = watchers_.emplace_back(std::make_unique<Watcher>());
        w->timer.OnTimer = [this, &w = *w, phase = std::move(phase), after, action = std::move(action)](
                               platform::TTimer& t) {
            if (!w.fired && w.at < 0 && phase()) w.at = Now() + after;
            if (!w.fired && w.at >= 0 && Now() >= w.at) {
                w.fired = true;
                t.SetEnabled(false);
                action();
            }
        };
        w->timer.SetEnabled(true);
    }
    // Keeps the user-interface thread busy for `ms` at `at` (a busy machine):
    // every timer due meanwhile comes late.
    void BusyAt(Millis at, Millis ms) {
        auto& b = busy_.emplace_back(std::make_unique<platform::TTimer>(std::max<Millis>(1, at - Now())));
        b->OnTimer = [this, ms](platform::TTimer& t) {
            t.SetEnabled(false);
            loop->Sleep(ms);
        };
        b->SetEnabled(true);
    }
    // The smart commands from `since`, as "=11", "=X", without the queries.
    Lines Commands(Millis since) const {
        Lines out;
        for (const auto& r : bike.Commands())
            if (r.at >= since && r.command.kind != simulator::SmartCommand::Kind::ReadInputs) out.push_back(Raw(r));
        return out;
    }
    // When the smart adapter got `raw` ("=11", "=X") the n-th time (from 0), or -1.
    Millis CommandAt(const std::string& raw, int n = 0) const {
        for (const auto& r : bike.Commands())
            if (Raw(r) == raw && n-- == 0) return r.at;
        return -1;
    }
    static std::string Raw(const simulator::Bike::Received& r) {
        std::string raw = r.command.raw;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        return raw;
    }
    std::vector<platform::FakeSerialPort::Event> PortEvents(platform::FakeSerialPort::Event::Kind kind) const {
        return port->EventsOf(kind);
    }
    static std::string T(const char* id) { return i18n::Text(id); }

    VirtualApp virtualApp;
    platform::VirtualLoop* loop = virtualApp.loop;
    simulator::Bike bike;
    BenchPeer peer{bike};
    platform::FakeSerialPort* port = nullptr;
    std::unique_ptr<adapter::AdapterPort> link;
    diagnostics::SequenceSettings settings;
    RecordingView view{*loop};
    RecordingSink sink;
    std::unique_ptr<S> session;

private:
    struct Watcher {
        platform::TTimer timer{10};
        Millis at = -1;
        bool fired = false;
    };
    std::vector<std::unique_ptr<Watcher>> watchers_;
    std::vector<std::unique_ptr<platform::TTimer>> busy_;
};

// Texts that say a procedure succeeded, or show a result.
inline bool IsResultText(const std::string& line) {
    static const char* const kIds[] = {"unitmain.mot_me_7", "unitmain.abs_me_3", "unitmain.mot_12", "unitmain.k_tps_finish",
                                       "unitmain.mot_14"};
    for (const char* id : kIds)
        if (line.rfind(i18n::Text(id), 0) == 0) return true;
    for (int i = 1; i <= 11; ++i)
        if (line == i18n::Text("unitmain.mot_" + std::to_string(i))) return true;
    for (int i = 1; i <= 8; ++i)
        if (line == i18n::Text("unitmain.abs_" + std::to_string(i))) return true;
    return false;
}

}  // namespace sessiontest
