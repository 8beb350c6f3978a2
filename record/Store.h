#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "record/RecordTypes.h"

namespace record {

// The longest motorcycle name kept, in characters.
inline constexpr std::size_t kBikeNameLength = 80;

// Why a store could not do what was asked; `what()` is for the user.
class StoreError : public std::runtime_error {
public:
    // Unreachable, Refused and PasswordNamed are a shared store's: no answer
    // from its server, a login it turned down, a connection string that
    // holds a password (refused before connecting).
    enum class Reason { Busy, Full, Corrupt, Unreadable, Foreign, Unreachable, Refused, PasswordNamed, Other };
    StoreError(Reason reason, const std::string& what) : std::runtime_error(what), reason_(reason) {}
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// What importing another history did.
struct ImportCount {
    std::size_t added = 0;        // entries new to this history
    std::size_t alreadyHere = 0;  // entries it had already (an earlier import, a copy)
};

// A session and its ended entries with the ids that stay the same in every
// copy, as one store hands them to another.
struct SessionTransfer {
    std::string uid;
    SessionInfo session;
    std::vector<Entry> entries;  // each with its uid; pending ones are left out
};

// Where kept results live. Every call either does all it says or throws
// StoreError and changes nothing.
class Store {
public:
    virtual ~Store() = default;

    // A new session; its id.
    virtual std::int64_t AddSession(const SessionInfo& session) = 0;
    // A new entry of an existing session; its id.
    virtual std::int64_t AddEntry(const Entry& entry) = 0;
    // A new session and its first entry, both or neither: their ids.
    virtual std::pair<std::int64_t, std::int64_t> AddSessionWithEntry(const SessionInfo& session, Entry entry) = 0;
    // A reset's confirmation by the reading that followed it.
    virtual void SetConfirmed(std::int64_t resetEntryId, bool empty) = 0;

    // Newest first: `limit` entries from the `offset`-th on (a page of a long history).
    static constexpr std::size_t kAll = static_cast<std::size_t>(-1);
    virtual std::vector<EntrySummary> List(const Filter& filter, std::size_t offset = 0,
                                           std::size_t limit = kAll) const = 0;
    virtual std::optional<Entry> LoadEntry(std::int64_t id) const = 0;
    virtual std::optional<SessionInfo> LoadSession(std::int64_t id) const = 0;
    // A session's entries, oldest first.
    virtual std::vector<Entry> SessionEntries(std::int64_t sessionId) const = 0;
    virtual void DeleteEntry(std::int64_t id) = 0;

    // The motorcycles named, and the models seen, in sessions that still
    // have an entry; sorted.
    virtual std::vector<std::string> Bikes() const = 0;
    virtual std::vector<std::string> Models() const = 0;
    // Names the motorcycle of a session ("" takes the name away; a name is
    // kept to kBikeNameLength characters); with `laterOfSameModel`, the later
    // sessions of the same model that have no name, or the session's name
    // before, get it too (another bike's sessions keep theirs).
    virtual void NameBike(std::int64_t sessionId, const std::string& bike, bool laterOfSameModel) = 0;

    // Whether a write waits its while for another writer (patient, the
    // default) or gives up at once as busy: a try made on a timer, while a
    // procedure runs, must not hold the program up.
    virtual void SetPatient(bool patient) = 0;

    // A consistent copy of the whole history as `file` (replaced when it
    // exists, only by a complete copy), taken while others may go on writing:
    // every entry committed before it began.
    virtual void BackUp(const std::string& file) const = 0;
    // Adds the sessions and entries of another TORVAN history (a backup, an
    // older version's file, another PC's) that this one lacks; `file` is only
    // read. Every session and entry has an id of its own that stays the same
    // in copies, so importing a file twice, or a backup of this history,
    // adds nothing.
    virtual ImportCount Import(const std::string& file) = 0;

    // Every session that has an ended entry, oldest first, with those
    // entries; `each` is called once per session.
    virtual void Transfer(const std::function<void(const SessionTransfer&)>& each) const = 0;
    // Adds a session and the entries this store lacks, by their ids (adding
    // the same twice adds nothing): how many were new, and how many here already.
    virtual ImportCount AddTransfer(const SessionTransfer& transfer) = 0;
};

}  // namespace record
