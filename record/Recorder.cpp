/*
 * Turns procedure results into entries, queues them in memory and writes the queue to the store
 * from the front. Keep, KeepSpeedometer and Begin first Join a session and then Add, because Add
 * stamps the entry with the current session and its serial; Flush then drains the queue and drops
 * an entry once its write has returned. A ticket ties a completed reset to its queued entry until
 * the store gives it an id, so a later reading can confirm it in either state. Errors while
 * opening or flushing end in Problem, which either leaves the entries for another try or gives up
 * the store.
 */
#include "record/Recorder.h"

#include <algorithm>
#include <ctime>
#include <tuple>

#include "adapter/Adapter.h"
#include "i18n/ResourceStrings.h"
#include "record/ProcessIdentity.h"

#include <unistd.h>

#include <chrono>

namespace record {

namespace {

Entry FromResult(const diagnostics::Result& r, const std::string& at) {
    Entry e;
    e.at = at;
    e.kind = KindOf(r.procedure);
    e.outcome = r.outcome;
    // An end before the start is kept as 0, not as a negative duration.
    e.durationMs = static_cast<int>(std::max<platform::Millis>(0, r.endedAt - r.startedAt));
    e.codes = r.codes;
    e.pulses = r.pulses;
    e.holdMs = r.holdMs;
    e.switchChanges = r.switchChanges;
    e.settings = r.settings;
    if (r.procedure == diagnostics::Procedure::MotronicReading || r.procedure == diagnostics::Procedure::AbsReading)
        e.digits = r.digits;
    e.video = r.video;
    e.samples.reserve(r.samples.size());
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        // A sample beyond the end of inputs gets mask 0, which lacks the no-reading bit, so it is
        // not taken for a gap.
        const unsigned mask = i < r.inputs.size() ? r.inputs[i] : 0;
        if (mask & diagnostics::Result::kNoReading) {
            e.samples.push_back({false, false, false, false, true});
            continue;
        }
        const auto in = adapter::Inputs::FromMask(mask);
        // A level of 7 is kept as low, 8 as high.
        e.samples.push_back({in.pin1, in.pin2, in.pin3, r.samples[i] > 7, false});
    }
    return e;
}

std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool SameModel(const SessionInfo& a, const SessionInfo& b) {
    return a.modelSection == b.modelSection && a.modelName == b.modelName;
}

}  // namespace

// all_of is true for an empty list, hence the check before it: no codes gives false, {"4444"}
// true, {"4444", "1234"} false.
bool ReadsEmpty(const EntryHead& reading) {
    if (reading.kind == Kind::AbsReading) return reading.pulses == 0;
    return !reading.codes.empty() &&
           std::all_of(reading.codes.begin(), reading.codes.end(), [](const std::string& c) { return c == "4444"; });
}

std::string LocalTimeNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string ProblemText(const StoreError& e) {
    const char* id = "record.problem_other";
    switch (e.reason()) {
        case StoreError::Reason::Busy: id = "record.problem_busy"; break;
        case StoreError::Reason::Full: id = "record.problem_full"; break;
        case StoreError::Reason::Corrupt: id = "record.problem_corrupt"; break;
        case StoreError::Reason::Unreadable: id = "record.problem_unreadable"; break;
        case StoreError::Reason::Foreign: id = "record.problem_foreign"; break;
        case StoreError::Reason::Unreachable:
        case StoreError::Reason::Refused:
        case StoreError::Reason::PasswordNamed:
        case StoreError::Reason::Other: break;
    }
    return i18n::Text(id) + "\n" + e.what();
}

Recorder::Recorder(OpenStore open, Now now) : open_(std::move(open)), now_(std::move(now)) {}

Store* Recorder::Open() {
    if (store_) return store_.get();
    if (unusable_) return nullptr;
    try {
        store_ = open_();
    } catch (const StoreError& e) {
        Problem(e);  // busy (another copy is migrating it): tried again next time
    }
    return store_.get();
}

void Recorder::Problem(const StoreError& e) {
    using R = StoreError::Reason;
    // Set even when nothing is reported now: KeepSpeedometer returns it and Keep may report it
    // later.
    lastProblem_ = ProblemText(e);
    const bool say = !quiet_ && !deferred_ && report_;
    // A busy or full file, or one that failed for now (an I/O error): the
    // entries wait and every later try may succeed; said once until one does
    // (a quiet try leaves it to the next one that speaks).
    if (e.reason() == R::Busy || e.reason() == R::Full || e.reason() == R::Other) {
        if (!busyReported_ && say) report_(lastProblem_);
        if (!deferred_) busyReported_ = true;
        return;
    }
    // This destroys the store, so a pointer obtained from Open dangles afterwards; Flush therefore
    // looks at store_ again after its catch. With unusable_ set, Open does not try again.
    store_.reset();
    unusable_ = true;
    if (say) report_(lastProblem_);
    unsaid_ = deferred_;
}

std::size_t Recorder::SaveWaiting(Store& into) {
    std::size_t saved = 0;
    // Recorder serials start at 1, so -1 matches none and the first entry creates its session in
    // this store. The ids given here are kept apart from storedSessionId_, which belongs to the
    // recorder's own store.
    int serial = -1;
    std::int64_t session = 0;
    while (!waiting_.empty()) {
        Waiting& w = waiting_.front();
        if (w.sessionSerial != serial) {
            std::tie(session, std::ignore) = into.AddSessionWithEntry(w.session, w.entry);
            serial = w.sessionSerial;
        } else {
            Entry e = w.entry;
            e.sessionId = session;
            into.AddEntry(e);
        }
        waiting_.pop_front();
        ++saved;
    }
    // A reset still waiting for its confirmation has no id in the history yet.
    for (auto* open : {&engineReset_, &absReset_})
        if (*open && (*open)->id == 0) open->reset();
    return saved;
}

void Recorder::EndSession() { sessionOpen_ = false; }

void Recorder::Begin(const SessionInfo& context, diagnostics::Procedure procedure) {
    Entry entry;
    entry.at = now_();
    entry.kind = KindOf(procedure);
    entry.uid = NewUid();
    const std::int64_t now = WallMs();
    entry.pending = Pending{ThisBootId(), static_cast<int>(::getpid()), 0, 0, now};
    // Join comes before Add so that the entry is queued under the right session. underway_ keeps a
    // copy with the same uid, from which each later beat is made.
    Join(context, entry.at);
    underway_ = entry;
    Add(std::move(entry));
    QuietFlush();
}

// Adds up the periods the line was on; a repeated on or off changes nothing. On at 1000, off at
// 1400, on at 2000 and off at 2100 leaves drivenMs at 400 + 100 = 500.
void Recorder::LineDriven(bool on) {
    if (!underway_) return;
    Pending& p = *underway_->pending;
    const std::int64_t now = WallMs();
    if (on && p.lineOnMs == 0) {
        p.lineOnMs = now;
    } else if (!on && p.lineOnMs > 0) {
        p.drivenMs += now - p.lineOnMs;
        p.lineOnMs = 0;
    } else {
        return;
    }
    p.heartbeatMs = now;
    Beat();
}

void Recorder::Heartbeat() {
    if (!underway_) return;
    underway_->pending->heartbeatMs = WallMs();
    Beat();
}

// While the previous copy still waits, the new one takes its place in the queue. Once that was
// written, this queues another write under the same uid, which replaces the stored entry.
void Recorder::Beat() {
    Add(*underway_);
    QuietFlush();
}

void Recorder::QuietFlush() {
    // While a procedure runs nobody is interrupted: its result says what went wrong.
    deferred_ = true;
    Flush(false);
    deferred_ = false;
}

void Recorder::Keep(const SessionInfo& context, const diagnostics::Result& result) {
    Entry entry = FromResult(result, now_());
    // The result replaces the pending entry its procedure began with.
    if (underway_ && underway_->kind == entry.kind) entry.uid = underway_->uid;
    underway_.reset();
    Join(context, entry.at);
    if (result.outcome == diagnostics::Outcome::Completed) {
        // An open reset is confirmed before this reading is queued, and one completed reading
        // settles it: Confirm closes it, so later readings leave the answer alone.
        if (entry.kind == Kind::MotronicReading || entry.kind == Kind::AbsReading) Confirm(entry);
        // Assigning to an EntryHead slices the entry, which leaves out samples and settings.
        if (entry.kind == Kind::MotronicReading) lastEngineReading_ = entry;
        if (entry.kind == Kind::AbsReading) lastAbsReading_ = entry;
    }
    const bool reset = entry.kind == Kind::MotronicReset || entry.kind == Kind::AbsReset;
    const bool completedReset = reset && result.outcome == diagnostics::Outcome::Completed;
    const Kind kind = entry.kind;
    const std::uint64_t ticket = Add(std::move(entry));
    // Needs the ticket from Add, and must precede Flush, which looks for this ticket to note the
    // stored id. A newer completed reset of the same unit replaces one still open.
    if (completedReset) (kind == Kind::MotronicReset ? engineReset_ : absReset_) = OpenReset{ticket, 0};
    Flush();
    if (unsaid_ && report_) report_(lastProblem_);
    unsaid_ = false;
}

std::string Recorder::KeepSpeedometer(const SessionInfo& context, const SpeedometerFigures& figures) {
    Entry entry;
    entry.at = now_();
    entry.kind = Kind::Speedometer;
    entry.speedometer = figures;
    Join(context, entry.at);
    Add(std::move(entry));
    quiet_ = true;
    // True only when the whole queue is written, so an older entry that is stuck also makes this
    // fail. The figures stay queued then and go with a later flush.
    const bool written = Flush();
    quiet_ = false;
    if (written) return "";
    return lastProblem_.empty() ? i18n::Text("record.problem_other") : lastProblem_;
}

void Recorder::Join(const SessionInfo& context, const std::string& at) {
    if (!sessionOpen_ || !SameModel(context, session_)) {
        session_ = context;
        session_.startedAt = at;
        sessionOpen_ = true;
        ++sessionSerial_;
        // Readings and open resets belong to one session: a reading of the next model must not
        // confirm a reset made on the previous one.
        lastEngineReading_.reset();
        lastAbsReading_.reset();
        engineReset_.reset();
        absReset_.reset();
    }
}

std::uint64_t Recorder::Add(Entry entry) {
    if (!entry.uid.empty())
        for (auto& w : waiting_)
            if (w.entry.uid == entry.uid) {
                // The replaced entry keeps its ticket, its place in the queue and the session it
                // was queued with.
                w.entry = std::move(entry);
                return w.ticket;
            }
    waiting_.push_back({nextTicket_++, sessionSerial_, session_, std::move(entry)});
    return waiting_.back().ticket;
}

void Recorder::Confirm(const EntryHead& reading) {
    auto& open = reading.kind == Kind::MotronicReading ? engineReset_ : absReset_;
    if (!open) return;
    const bool empty = ReadsEmpty(reading);
    // A reset already stored needs an update of its own, queued here. One still waiting gets the
    // answer in its entry and is written with it.
    if (open->id != 0) {
        confirmations_.emplace_back(open->id, empty);
    } else {
        for (auto& w : waiting_)
            if (w.ticket == open->ticket) w.entry.confirmedEmpty = empty;
    }
    open.reset();
}

bool Recorder::Flush(bool patient) {
    Store* store = Open();
    if (!store) return waiting_.empty() && confirmations_.empty();
    try {
        if (!patient) store->SetPatient(false);
        while (!waiting_.empty()) {
            Waiting& w = waiting_.front();
            std::int64_t id = 0;
            // storedSerial_ starts at 0 and serials at 1, so the first entry creates a session. It
            // changes only after the write succeeded; after a throw the next try creates the
            // session again.
            if (w.sessionSerial != storedSerial_) {
                // A session row never stands without its first entry.
                std::tie(storedSessionId_, id) = store->AddSessionWithEntry(w.session, w.entry);
                storedSerial_ = w.sessionSerial;
            } else {
                w.entry.sessionId = storedSessionId_;
                id = store->AddEntry(w.entry);
            }
            // From here on Confirm addresses the reset by its stored id, as its ticket leaves the
            // queue with the next line.
            for (auto* open : {&engineReset_, &absReset_})
                if (*open && (*open)->ticket == w.ticket) (*open)->id = id;
            waiting_.pop_front();
        }
        while (!confirmations_.empty()) {
            store->SetConfirmed(confirmations_.front().first, confirmations_.front().second);
            confirmations_.pop_front();
        }
        // Reached only when everything was written, so the next busy or full store is reported
        // anew.
        busyReported_ = false;
    } catch (const StoreError& e) {
        Problem(e);
    }
    // Patience is restored after a failed try too, unless Problem dropped the store.
    if (!patient && store_) {
        try {
            store_->SetPatient(true);
        } catch (const StoreError& e) {
            Problem(e);
        }
    }
    if (unusable_) return false;
    return waiting_.empty() && confirmations_.empty();
}

// Any kind other than AbsReading gets the engine's reading.
std::optional<EntryHead> Recorder::LastReading(Kind readingKind) const {
    return readingKind == Kind::AbsReading ? lastAbsReading_ : lastEngineReading_;
}

}  // namespace record
