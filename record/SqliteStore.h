#pragma once
#include <memory>
#include <string>

#include "record/Store.h"

namespace SQLite {
class Database;
}

namespace record {

// The store in one SQLite file: write-ahead log, foreign keys, every write one
// IMMEDIATE transaction (a second writer waits up to `busyMs` instead of
// failing), the schema versioned by user_version and brought up to date on
// opening. Values are always bound, never written into the statement text.
// The file is never deleted or replaced: a file that is not a database, or
// one written by a newer version, is reported and left alone.
class SqliteStore : public Store {
public:
    static constexpr int kSchemaVersion = 1;
    static constexpr int kDefaultBusyMs = 1000;

    // Opens or creates `path` (its folder is made when missing). Throws StoreError.
    explicit SqliteStore(const std::string& path, int busyMs = kDefaultBusyMs);
    ~SqliteStore() override;

    std::int64_t AddSession(const SessionInfo& session) override;
    std::int64_t AddEntry(const Entry& entry) override;
    void SetConfirmed(std::int64_t resetEntryId, bool empty) override;
    std::vector<EntrySummary> List(const Filter& filter) const override;
    std::optional<Entry> LoadEntry(std::int64_t id) const override;
    std::optional<SessionInfo> LoadSession(std::int64_t id) const override;
    std::vector<Entry> SessionEntries(std::int64_t sessionId) const override;
    void DeleteEntry(std::int64_t id) override;
    std::vector<std::string> Bikes() const override;
    std::vector<std::string> Models() const override;
    void NameBike(std::int64_t sessionId, const std::string& bike, bool laterOfSameModel) override;

    // PRAGMA integrity_check's answer ("ok" when sound).
    std::string IntegrityCheck() const;

private:
    void Migrate();
    template <class F>
    auto Guard(F&& f) const -> decltype(f());

    std::string path_;
    std::unique_ptr<SQLite::Database> db_;
};

// The settings and figures as they are kept in one text column: "KEY=value" lines.
std::string SettingsText(const diagnostics::SequenceSettings& s);
diagnostics::SequenceSettings SettingsFromText(const std::string& text);
std::string SpeedometerText(const SpeedometerFigures& f);
SpeedometerFigures SpeedometerFromText(const std::string& text);
// One byte per sample: bits 0..2 the inputs, bit 3 the plotted level, bit 4
// set for a period without a reading (older files never set it).
std::string PackSamples(const std::vector<Sample>& samples);
std::vector<Sample> UnpackSamples(const void* data, int size);

}  // namespace record
