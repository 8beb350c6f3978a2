#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "diagnostics/Outcome.h"
#include "record/Store.h"

namespace record {

// Keeps each result as its procedure ends. The store is opened at the first
// result. A session starts with the first result after the program started
// or the model changed. A store that is busy (another copy writing), full,
// or failing for now keeps nothing lost: the entries wait in memory and go
// with the next write or Flush (the owner flushes on a timer, and at the end
// saves what still waits with SaveWaiting); a store that is damaged, foreign
// or from a newer version is reported once, and the program goes on without
// history. Problems are handed to `report` in the user's
// words; the window decides how to show them.
class Recorder {
public:
    using OpenStore = std::function<std::unique_ptr<Store>()>;
    using Now = std::function<std::string()>;  // local time, "YYYY-MM-DD HH:MM:SS"
    using Report = std::function<void(const std::string& message)>;

    Recorder(OpenStore open, Now now);

    // Who to tell when something cannot be kept.
    void SetReport(Report report) { report_ = std::move(report); }

    // What the current session is about; a different model starts a new
    // session at the next result. The session's own fields are taken from the
    // context given with its first result.
    void Keep(const SessionInfo& context, const diagnostics::Result& result);
    // The speedometer's figures, kept at the user's request: "" when they are
    // written, else the user's words for why not (yet). The caller says it,
    // every time, so nothing goes to `report` from this call.
    std::string KeepSpeedometer(const SessionInfo& context, const SpeedometerFigures& figures);
    // The model changed: the next result starts a session.
    void EndSession();

    // A procedure begins: it is kept at once as pending, so that a program
    // killed before it ends still leaves a trace; its result (Keep) replaces
    // the pending entry.
    void Begin(const SessionInfo& context, diagnostics::Procedure procedure);
    // The procedure switched an adapter output on or off.
    void LineDriven(bool on);
    // The procedure still runs (the owner calls this every few seconds).
    void Heartbeat();
    // Whether a procedure has begun and not yet been kept.
    bool Underway() const { return underway_.has_value(); }

    // The codes (engine) or pulse count (ABS) of this session's last
    // completed reading of that unit, for the question before clearing.
    std::optional<EntryHead> LastReading(Kind readingKind) const;
    // Entries not yet written (the store was busy or full).
    std::size_t WaitingCount() const { return waiting_.size(); }
    // Writes what waits; true when nothing waits any more. Not `patient`, a
    // file another program holds is not waited for (a try on a timer).
    bool Flush(bool patient = true);
    // The program ends with entries still waiting: they are written into
    // `into` (a file of their own that a later start merges), with their
    // sessions, and wait no more. How many. Throws StoreError, after which
    // those not yet written still wait.
    std::size_t SaveWaiting(Store& into);

    // The store, opened when needed; nullptr when it cannot be (reported).
    Store* Open();
    // The user's words for the latest problem with the store, "" when none.
    const std::string& LastProblem() const { return lastProblem_; }

private:
    // A result on its way to the store.
    struct Waiting {
        std::uint64_t ticket;
        int sessionSerial;  // which of this run's sessions it belongs to
        SessionInfo session;
        Entry entry;
    };
    // A completed reset that a later reading of its unit may confirm.
    struct OpenReset {
        std::uint64_t ticket = 0;
        std::int64_t id = 0;  // 0 while it waits
    };
    // Starts a session when none is open or the model changed.
    void Join(const SessionInfo& context, const std::string& at);
    // Queues the entry for writing; one with the uid of an entry still
    // queued takes its place. Its ticket.
    std::uint64_t Add(Entry entry);
    // The pending entry as it stands now, queued again.
    void Beat();
    // Flush without waiting for the file or telling anyone of a problem now.
    void QuietFlush();
    void Confirm(const EntryHead& reading);
    void Problem(const StoreError& e);

    OpenStore open_;
    Now now_;
    Report report_;
    std::unique_ptr<Store> store_;
    bool unusable_ = false;
    bool busyReported_ = false;
    bool quiet_ = false;       // the caller says the problem itself
    bool deferred_ = false;    // problems are said with the procedure's result
    bool unsaid_ = false;      // the store became unusable in a deferred try
    std::string lastProblem_;  // the user's words for the latest problem
    SessionInfo session_;      // the current session's fields as first seen
    bool sessionOpen_ = false;
    int sessionSerial_ = 0;
    int storedSerial_ = 0;  // the serial whose session the store has
    std::int64_t storedSessionId_ = 0;
    std::uint64_t nextTicket_ = 1;
    std::deque<Waiting> waiting_;
    std::deque<std::pair<std::int64_t, bool>> confirmations_;      // waiting to be written
    std::optional<EntryHead> lastEngineReading_, lastAbsReading_;  // without their traces
    std::optional<OpenReset> engineReset_, absReset_;
    std::optional<Entry> underway_;  // the pending entry of the procedure under way
};

// Whether a completed reading found the memory empty: the engine's only code
// is 4444 (no fault), the ABS counted no pulse.
bool ReadsEmpty(const EntryHead& reading);

// Local time now, "YYYY-MM-DD HH:MM:SS".
std::string LocalTimeNow();

// The user's words for a store problem, in the current language.
std::string ProblemText(const StoreError& e);

}  // namespace record
