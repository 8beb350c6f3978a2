/*
 * Simulates a serial line in memory, with a peer object answering in place of hardware. Write
 * hands the bytes to the peer and files its replies under their arrival times; the reading calls
 * first move what is due into the line reader and then look there. One mutex guards the state, and
 * helpers that touch it expect the caller to hold it. An unplugged device is noticed lazily, by
 * the next call that checks for it.
 */
#include "platform/serial/FakeSerialPort.h"

#include "platform/app/Application.h"

namespace platform {

const char* ToString(FakeSerialPort::Event::Kind kind) {
    using K = FakeSerialPort::Event::Kind;
    switch (kind) {
        case K::Open: return "Open";
        case K::Close: return "Close";
        case K::Write: return "Write";
        case K::DTR: return "DTR";
        case K::RTS: return "RTS";
        case K::Break: return "Break";
    }
    return "?";
}

// Clock and peer are held by reference, so both must outlive every call that uses them.
FakeSerialPort::FakeSerialPort(const Clock& clock, FakeSerialPeer& peer) : clock_(clock), peer_(peer) {}

// Silent: in a test the peer and the clock often go before the port does.
FakeSerialPort::~FakeSerialPort() = default;

void FakeSerialPort::Record(Millis at, Event::Kind kind, std::string bytes, bool on) {
    Log.push_back(Event{at, kind, std::move(bytes), on});
}

// Calls the peer while the port's mutex is held. The mutex is not recursive, so a peer must not
// call the port back from OnControlLine; the same goes for OnWrite and StatusAt.
void FakeSerialPort::SetLine(Millis at, ControlLine line, bool on) {
    switch (line) {
        case ControlLine::DTR:
            dtr_ = on;
            Record(at, Event::Kind::DTR, {}, on);
            break;
        case ControlLine::RTS:
            rts_ = on;
            Record(at, Event::Kind::RTS, {}, on);
            break;
        case ControlLine::Break:
            break_ = on;
            Record(at, Event::Kind::Break, {}, on);
            break;
    }
    peer_.OnControlLine(at, line, on);
}

void FakeSerialPort::Open(const std::string& device) {
    Lock lock(mutex_);
    const Millis now = clock_.NowMs();
    // The old connection ends even if the new open then fails, which leaves the port closed.
    CloseLocked(now);
    if (auto it = failures_.find(device); it != failures_.end()) {
        throw SerialError(it->second, "cannot open " + device + " (simulated failure)");
    }
    open_ = true;
    unplugged_ = false;
    // Counts successful opens only, as a simulated failure has thrown by now.
    ++openCount_;
    device_ = device;
    reader_.Clear();
    Record(now, Event::Kind::Open, device, true);
    // The tty driver raises DTR and RTS when a port is opened.
    SetLine(now, ControlLine::DTR, true);
    // A successful open therefore logs Open, DTR on and RTS on, all with the same time.
    SetLine(now, ControlLine::RTS, true);
}

void FakeSerialPort::Close() {
    Lock lock(mutex_);
    CloseLocked(clock_.NowMs());
}

void FakeSerialPort::CloseLocked(Millis at) {
    if (!open_) return;
    // `device_` is kept, so Device and the unplug message can still name the port after it has
    // closed.
    open_ = false;
    Record(at, Event::Kind::Close, {}, false);
    // HUPCL: the driver drops what is still raised.
    if (break_) SetLine(at, ControlLine::Break, false);
    if (dtr_) SetLine(at, ControlLine::DTR, false);
    if (rts_) SetLine(at, ControlLine::RTS, false);
    // Replies still on their way are lost with the connection and cannot turn up after the next
    // open.
    inFlight_.clear();
    reader_.Clear();
}

// Does not check for an unplug: after Unplug this stays true until another call notices and closes
// the port.
bool FakeSerialPort::IsOpen() const {
    Lock lock(mutex_);
    return open_;
}

// Closes before throwing, so the error is raised once and later calls find a closed port.
void FakeSerialPort::CheckUnplugLocked() {
    if (!open_ || !unplugged_) return;
    CloseLocked(clock_.NowMs());
    throw SerialError(SerialFailure::Unplugged, device_ + ": device unplugged (simulated)");
}

void FakeSerialPort::DeliverLocked(Millis now) {
    // The map is sorted by time, so the loop can stop at the first chunk that is not yet due. At
    // time 100, chunks due at 90 and 100 are delivered and one due at 101 waits.
    while (!inFlight_.empty() && inFlight_.begin()->first <= now) {
        reader_.Append(inFlight_.begin()->second);
        inFlight_.erase(inFlight_.begin());
    }
}

void FakeSerialPort::Write(std::string_view bytes) {
    Lock lock(mutex_);
    if (!open_) throw SerialError(SerialFailure::Other, "the port is not open");
    CheckUnplugLocked();
    const Millis now = clock_.NowMs();
    // Input already due goes into the reader ahead of anything this write provokes.
    DeliverLocked(now);
    Record(now, Event::Kind::Write, std::string(bytes), false);
    for (auto& reply : peer_.OnWrite(now, bytes)) {
        // A write at 1000 with a latency of 20 is answered at 1020. A negative latency counts as
        // 0, and such a reply is readable at once, without the clock moving.
        inFlight_.emplace(now + (reply.latencyMs > 0 ? reply.latencyMs : 0), std::move(reply.bytes));
    }
}

bool FakeSerialPort::DataWaiting() {
    Lock lock(mutex_);
    if (!open_) return false;
    CheckUnplugLocked();
    DeliverLocked(clock_.NowMs());
    // True for half a line as well, in which case ReadLine still returns an empty string.
    return !reader_.Empty();
}

std::string FakeSerialPort::ReadLine() {
    Lock lock(mutex_);
    if (!open_) return {};
    CheckUnplugLocked();
    DeliverLocked(clock_.NowMs());
    auto line = reader_.TakeLine();
    // An empty string can mean a closed port, no finished line or a received blank line; the
    // caller cannot tell which.
    return line ? std::move(*line) : std::string();
}

void FakeSerialPort::WaitForLine(int ms) {
    Lock lock(mutex_);
    const Millis deadline = clock_.NowMs() + ms;
    for (;;) {
        // An unplug ends the wait without an exception; the next call that checks for it throws.
        if (!open_ || unplugged_) return;
        const Millis now = clock_.NowMs();
        DeliverLocked(now);
        if (reader_.HasLine() || now >= deadline) return;
        // The next arrival, or the end of the wait.
        Millis until = deadline;
        // With a deadline of 1200 and bytes due at 1050, a wait begun at 1000 sleeps 50, then
        // looks again. If those bytes do not finish a line, it goes on to the next arrival or the
        // deadline.
        if (!inFlight_.empty() && inFlight_.begin()->first < until) until = inFlight_.begin()->first;
        // The mutex is released for the sleep so that other users of the port are not blocked; the
        // loop then checks all state anew.
        lock.unlock();
        if (!Application) return;
        Application->Sleep(until > now ? until - now : 0);
        lock.lock();
    }
}

void FakeSerialPort::DiscardInput() {
    Lock lock(mutex_);
    if (!open_) return;
    CheckUnplugLocked();
    DeliverLocked(clock_.NowMs());
    // Drops finished and partial lines that have arrived by now; chunks due later stay in flight.
    reader_.Clear();
}

void FakeSerialPort::CheckConnected() {
    Lock lock(mutex_);
    CheckUnplugLocked();
}

// `line` selects which member of the peer's answer to return. The peer is asked afresh on each
// call, and not at all while the port is closed.
bool FakeSerialPort::StatusLocked(bool ModemStatus::*line) {
    if (!open_) return false;
    CheckUnplugLocked();
    return peer_.StatusAt(clock_.NowMs()).*line;
}

bool FakeSerialPort::CTS() {
    Lock lock(mutex_);
    return StatusLocked(&ModemStatus::cts);
}

bool FakeSerialPort::DSR() {
    Lock lock(mutex_);
    return StatusLocked(&ModemStatus::dsr);
}

bool FakeSerialPort::DCD() {
    Lock lock(mutex_);
    return StatusLocked(&ModemStatus::dcd);
}

void FakeSerialPort::SetDTR(bool on) {
    Lock lock(mutex_);
    if (!open_) return;
    CheckUnplugLocked();
    const Millis now = clock_.NowMs();
    // Logged and passed to the peer even when the line already has this state, unlike SetBreak.
    SetLine(now, ControlLine::DTR, on);
}

void FakeSerialPort::SetRTS(bool on) {
    Lock lock(mutex_);
    if (!open_) return;
    CheckUnplugLocked();
    const Millis now = clock_.NowMs();
    SetLine(now, ControlLine::RTS, on);
}

void FakeSerialPort::SetBreak(bool on) {
    Lock lock(mutex_);
    if (!open_) return;
    CheckUnplugLocked();
    // Comes before the check for an unchanged state, so asking again for a break that already
    // holds also throws. Ending a break is never refused.
    if (on && refuseBreak_) throw SerialError(SerialFailure::Other, device_ + ": cannot hold a break (simulated)");
    if (on == break_) return;  // the line already is where it is asked to be
    SetLine(clock_.NowMs(), ControlLine::Break, on);
}

bool FakeSerialPort::BreakOn() const {
    Lock lock(mutex_);
    return break_;
}

void FakeSerialPort::RefuseBreak(bool refuse) {
    Lock lock(mutex_);
    refuseBreak_ = refuse;
}

void FakeSerialPort::FailOpen(const std::string& device, SerialFailure why) {
    Lock lock(mutex_);
    // Affects later opens only; a connection already open to this device carries on.
    failures_[device] = why;
}

void FakeSerialPort::ClearOpenFailure(const std::string& device) {
    Lock lock(mutex_);
    failures_.erase(device);
}

void FakeSerialPort::Inject(Millis at, std::string bytes) {
    Lock lock(mutex_);
    // A time that has already passed is allowed: the bytes are then delivered by the next call
    // that looks for input.
    inFlight_.emplace(at, std::move(bytes));
}

void FakeSerialPort::Unplug() {
    Lock lock(mutex_);
    if (open_) unplugged_ = true;
    // The entry outlasts the unplugging, so a test that plugs the device back in must call
    // ClearOpenFailure for it.
    failures_[device_] = SerialFailure::Missing;
}

std::string FakeSerialPort::Device() const {
    Lock lock(mutex_);
    return device_;
}

int FakeSerialPort::OpenCount() const {
    Lock lock(mutex_);
    return openCount_;
}

std::vector<FakeSerialPort::Event> FakeSerialPort::EventsOf(Event::Kind kind) const {
    Lock lock(mutex_);
    std::vector<Event> out;
    for (const auto& e : Log)
        if (e.kind == kind) out.push_back(e);
    return out;
}

std::string FakeSerialPort::Written() const {
    Lock lock(mutex_);
    // Joins the writes without separators and across reopenings; EventsOf keeps them apart.
    std::string out;
    for (const auto& e : Log)
        if (e.kind == Event::Kind::Write) out += e.bytes;
    return out;
}

}  // namespace platform
