#pragma once
#include <memory>
#include <string>

#include "record/Migrations.h"
#include "record/Store.h"

namespace SQLite {
class Database;
}

namespace record {

// The store in one SQLite file: write-ahead log, foreign keys, every write one
// IMMEDIATE transaction (a second writer waits up to `busyMs` instead of
// failing), the schema versioned by user_version and brought up to date on
// opening. Values are always bound, never written into the statement text.
// The file is never deleted or replaced, and nothing is written to a file
// before it is known to be a TORVAN history (CheckHistoryFile): another
// program's file, a file that is no database, or one written by a newer
// version is reported and left byte for byte as it was.
class SqliteStore : public Store {
public:
    static constexpr int kSchemaVersion = record::kSchemaVersion;
    static constexpr int kDefaultBusyMs = 1000;

    enum class Access {
        ReadWrite,  // opens or creates the file (and its folder), brings the schema up to date
        ReadOnly,   // reads an existing history; never waits for a writer, never changes the file
    };

    // Opens `path`. Throws StoreError.
    explicit SqliteStore(const std::string& path, int busyMs = kDefaultBusyMs, Access access = Access::ReadWrite);
    ~SqliteStore() override;

    std::int64_t AddSession(const SessionInfo& session) override;
    std::int64_t AddEntry(const Entry& entry) override;
    std::pair<std::int64_t, std::int64_t> AddSessionWithEntry(const SessionInfo& session, Entry entry) override;
    void SetConfirmed(std::int64_t resetEntryId, bool empty) override;
    std::vector<EntrySummary> List(const Filter& filter, std::size_t offset = 0,
                                   std::size_t limit = kAll) const override;
    std::optional<Entry> LoadEntry(std::int64_t id) const override;
    std::optional<SessionInfo> LoadSession(std::int64_t id) const override;
    std::vector<Entry> SessionEntries(std::int64_t sessionId) const override;
    void DeleteEntry(std::int64_t id) override;
    std::vector<std::string> Bikes() const override;
    std::vector<std::string> Models() const override;
    void NameBike(std::int64_t sessionId, const std::string& bike, bool laterOfSameModel) override;

    // PRAGMA integrity_check's answer ("ok" when sound).
    std::string IntegrityCheck() const;
    // Adds the sessions and entries of the TORVAN history `file` (results that
    // waited, saved by an earlier run) in one transaction, remembered under
    // `name`: a file merged once is never merged again. How many entries it
    // added. Throws StoreError (nothing is added then).
    std::size_t MergeFrom(const std::string& file, const std::string& name);
    // Writes a consistent copy of the history as `file`, which must not exist
    // yet: every entry committed before the copy began, while others go on
    // writing. Throws StoreError.
    void CopyTo(const std::string& file) const;
    void SetPatient(bool patient) override;
    void BackUp(const std::string& file) const override;
    ImportCount Import(const std::string& file) override;
    void Transfer(const std::function<void(const SessionTransfer&)>& each) const override;
    ImportCount AddTransfer(const SessionTransfer& transfer) override;

    // Like Transfer, only the ended entries not yet marked as sent to the
    // shared store `storeUid`.
    void TransferUnsent(const std::string& storeUid, const std::function<void(const SessionTransfer&)>& each) const;
    // Notes that these entries reached the shared store `storeUid`.
    void MarkSent(const std::string& storeUid, const std::vector<std::string>& entryUids);
    // Ended entries not yet sent to `storeUid` ("": to any shared store).
    std::size_t UnsentCount(const std::string& storeUid) const;
    // A bike named in this file (while the history showed it) that the
    // shared store has not taken yet.
    struct Rename {
        std::string sessionUid;
        std::string bike;
    };
    std::vector<Rename> Renamed() const;
    // Notes that the shared store took this name; a later one still waits.
    void RenameSent(const Rename& rename);

    // A consistent copy of the history `file` (only read) as `copy`,
    // brought up to date. Throws StoreError (no copy is left then).
    static void MigratedCopy(const std::string& file, const std::string& copy);
    // Removes such a copy with its log files.
    static void RemoveCopy(const std::string& copy);

private:
    // Another file attached as "other" for as long as this lives.
    class Attached {
    public:
        Attached(SQLite::Database& db, const std::string& file);
        ~Attached();
        Attached(const Attached&) = delete;
        Attached& operator=(const Attached&) = delete;

    private:
        SQLite::Database& db_;
    };
    // Inside a transaction of the caller's, with "other" attached: the
    // sessions and entries of "other" this history lacks, and the ends of
    // procedures pending here that ended there. How many entries that came to.
    std::size_t AddMissingRows();
    void Migrate();
    // The ended entries, or (with `unsentTo`) those not sent to that store.
    void TransferSome(const std::string* unsentTo, const std::function<void(const SessionTransfer&)>& each) const;
    // Inside a transaction of the caller's.
    std::int64_t InsertSession(const SessionInfo& session);
    std::int64_t InsertEntry(const Entry& entry);
    template <class F>
    auto Guard(F&& f) const -> decltype(f());

    std::string path_;
    int busyMs_;
    std::unique_ptr<SQLite::Database> db_;
};

// The columns of an entry's head as both kinds of store select them (e: the
// entry, p: its pending row), and the tables they come from.
inline constexpr const char* kEntryHeadColumns =
    "e.id, e.session_id, e.at, e.kind, e.outcome, e.codes, e.pulses, e.hold_ms, e.switch_changes, "
    "e.confirmed_empty, e.speedometer, p.boot_id, p.pid, p.line_on_ms, p.driven_ms, p.heartbeat_ms";
inline constexpr int kEntryHeadColumnCount = 16;
inline constexpr const char* kEntryHeadTables = " FROM entry e LEFT JOIN pending p ON p.entry_id = e.id";

// The codes as they are kept in one text column: separated by spaces.
std::string CodesText(const std::vector<std::string>& codes);
std::vector<std::string> CodesFromText(const std::string& text);
// The settings and figures as they are kept in one text column: "KEY=value" lines.
std::string SettingsText(const diagnostics::SequenceSettings& s);
diagnostics::SequenceSettings SettingsFromText(const std::string& text);
std::string SpeedometerText(const SpeedometerFigures& f);
SpeedometerFigures SpeedometerFromText(const std::string& text);
// One byte per sample: bits 0..2 the inputs, bit 3 the plotted level, bit 4
// set for a period without a reading (older files never set it).
std::string PackSamples(const std::vector<Sample>& samples);
// A reading's digits as the entry's digits column holds them:
// "first-last:label" per digit, ";" between; nullopt for a damaged text.
std::string DigitsText(const std::vector<diagnostics::DigitSpan>& digits);
std::optional<std::vector<diagnostics::DigitSpan>> DigitsFromText(const std::string& text);
// A video reading's source as the entry's video column holds it: the lamp's
// "x,y,radius" in whole pixels, then "," and the file's name (which may hold
// commas itself). A damaged text keeps the name and no position.
std::string VideoText(const diagnostics::VideoSource& video);
diagnostics::VideoSource VideoFromText(const std::string& text);
std::vector<Sample> UnpackSamples(const void* data, int size);

}  // namespace record
