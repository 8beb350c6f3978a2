#pragma once
#include <memory>
#include <string>

#include "record/Migrations.h"
#include "record/Store.h"

namespace record {

// Whether a libpq connection string or URI holds a password.
bool NamesPassword(const std::string& connection);

// The store in a PostgreSQL database that several benches share, through
// libpqxx. The schema is the SQLite store's, step for step (Migrations),
// versioned in a table of its own and brought up to date on opening under a
// lock, so two benches starting at once migrate it once. Every value is
// bound, never written into a statement. A connection that breaks is opened
// again at the next call. Passwords come from libpq itself (~/.pgpass,
// PGPASSWORD, a service file), never from the program.
class PostgresStore : public Store {
public:
    // `connection`: a libpq connection string or URI. Throws StoreError: the
    // server cannot be reached (Other), the database belongs to another
    // program (Foreign) or to a newer TORVAN (Unreadable).
    explicit PostgresStore(std::string connection);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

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
    // Names the bike of the session with this id, as a bench named it while
    // it could not reach this store; false when the store lacks the session.
    bool NameBikeOf(const std::string& sessionUid, const std::string& bike);
    void SetPatient(bool patient) override;
    // A SQLite history file of everything on the server, from one snapshot.
    void BackUp(const std::string& file) const override;
    // A SQLite history (a bench's own file, a backup) moved onto the server,
    // in one transaction, by the ids that stay the same in copies.
    ImportCount Import(const std::string& file) override;
    void Transfer(const std::function<void(const SessionTransfer&)>& each) const override;
    ImportCount AddTransfer(const SessionTransfer& transfer) override;

    // The schema version the database has now.
    int SchemaVersion() const;
    // The database's own id: a bench notes under it which entries reached it.
    std::string StoreUid() const;

private:
    struct Link;  // the open connection
    Link& Connection() const;
    void Migrate();
    template <class F>
    auto Guard(F&& f) const -> decltype(f());

    std::string connection_;
    bool patient_ = true;
    mutable std::unique_ptr<Link> db_;
};

}  // namespace record
